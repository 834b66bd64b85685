#!/usr/bin/env bash
# Shared set-up of ./run and ./test: installs the Debian packages the build
# needs (only those missing), then configures and builds one preset.
# Usage: scripts/setup.sh [preset [target...]]
#   preset  default, asan-ubsan, tsan or fuzz (default: default)
#   target  what to build (default: everything the preset builds, with the
#           packages the tests need as well)
set -euo pipefail

preset="${1:-default}"
shift || true
targets=("$@")
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

case "$preset" in
  default | asan-ubsan | tsan | fuzz) ;;
  *)
    echo "setup: unknown preset '$preset'; expected default, asan-ubsan, tsan or fuzz" >&2
    exit 2
    ;;
esac

# ccache makes a rebuild after a fresh clone cost little; the build uses it
# when it is there.
packages=(g++ cmake ninja-build pkg-config ccache libsqlite3-dev nlohmann-json3-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core zlib1g-dev)
# The fuzz targets are built with clang, whose libFuzzer and sanitizer
# runtimes come in a package of their own.
if [ "$preset" = fuzz ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi
# What only the tests use: the revenue report's page is opened in headless
# Chromium. ./run builds the app alone and needs none of it; a build of
# everything, or of a test program, does.
test_packages=(chromium)
if [ "$preset" != fuzz ]; then
  wants_tests=$((${#targets[@]} == 0))
  for t in "${targets[@]}"; do
    case "$t" in *test*) wants_tests=1 ;; esac
  done
  if ((wants_tests)); then
    packages+=("${test_packages[@]}")
  fi
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  if [ "$(id -u)" -eq 0 ]; then
    as_root=()
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    as_root=(sudo -n)
  else
    echo "setup: cannot install ${missing[*]}: not root and sudo is not available without a password; install them with apt-get and run again" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq >&2
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

cd "$root"
if [ ! -f "build/$preset/build.ninja" ]; then
  cmake --preset "$preset" >&2
fi
if ((${#targets[@]})); then
  cmake --build --preset "$preset" --target "${targets[@]}" >&2
else
  cmake --build --preset "$preset" >&2
fi
