#pragma once

#include <string>
#include <string_view>

namespace engine {

// Input as an error message may show it: a file line, an argument, a path.
// Whatever a person or a script handed us stays one short, printable line:
// bytes a terminal would act on (controls, DEL, stray bytes that are not
// UTF-8, the C1 controls) are written \xNN, and past kShownInputLimit
// characters (an escape counts as its four) the rest is left out for "…".
// Printable input of a normal length comes back as it is.
inline constexpr size_t kShownInputLimit = 60;
std::string ShownInput(std::string_view input);
// 'input', shown so.
std::string Quoted(std::string_view input);

// Where `text` stops being well-formed UTF-8 (a stray byte, a cut or
// overlong sequence, a surrogate, past U+10FFFF), or npos when it is all
// well-formed. Controls are well-formed.
size_t FirstNonUtf8(std::string_view text);

// The same for a whole message that may hold input anywhere in it: only the
// escaping, never shortened, so no raw control byte reaches a terminal.
std::string EscapedControls(std::string_view text);

}  // namespace engine
