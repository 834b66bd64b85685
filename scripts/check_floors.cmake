# The include check: every quoted include of the app's own code must point
# at its own floor or one below it. The libraries already refuse a wrong-way
# call at link time, but a header-only include (an inline helper, a static
# flag, an enum) links without complaint; this check is what makes those
# fail the build too.
#
#   cmake -DROOT=<checkout> [-DSTAMP=<file>] -P scripts/check_floors.cmake
#
# Each line of a failure names the file, the line, the include and the
# floors the file may use. Tests and benchmarks are not checked: they build
# on whatever they test.

if(NOT ROOT)
  message(FATAL_ERROR "check_floors: expected -DROOT=<the checkout's top folder>")
endif()

# The floors, as folder prefixes; a path belongs to its longest match.
set(floor_dirs
    platform/engine platform/device platform/sim platform/content platform/desktop platform/web
    mediation/common mediation/ads/common mediation/ads mediation/analytics mediation/notifications
    mediation/services mediation/wiring
    game/screens game app)
set(floor_names
    engine device sim content desktop web
    med_common med_ads_common med_ads med_analytics med_notifications
    med_services med_wiring
    game_screens game app)

# What each floor may include, besides itself.
set(may_engine "")
set(may_device engine)
set(may_sim engine device)
set(may_content engine)
set(may_desktop engine device content)
set(may_web engine device content)
set(may_med_common engine device)
set(may_med_ads_common engine device med_common)
set(may_med_ads engine device med_common med_ads_common)
set(may_med_analytics engine device med_common med_ads_common med_ads)
set(may_med_notifications engine device med_common)
set(may_med_services engine device med_common med_ads_common med_ads med_analytics med_notifications)
set(may_med_wiring engine device content med_common med_ads_common med_ads med_analytics med_notifications
    med_services)
# The game's components reach the mediation layer through the facade (and
# the shared enums and keys) only; the scene builders lay mediation objects
# out and may use every floor of it.
set(may_game engine device content med_common)
set(may_game_screens engine device content game med_common med_ads_common med_ads med_analytics
    med_notifications med_services med_wiring)
set(may_app engine device sim content desktop web med_common med_ads_common med_ads med_analytics
    med_notifications med_services med_wiring game game_screens)

# The single headers a floor may reach above itself: the ads floor reaches
# the SDK manager (its way to the other parts), the facade (the remote
# values it obeys) and the time-out helper; the game's components the
# facade and the splash's reminder.
set(reach_med_ads mediation/services/sdk_manager.h mediation/services/custom_ads_script.h
    mediation/services/request_time_out.h)
set(reach_game mediation/services/custom_ads_script.h mediation/notifications/notification_handler_script.h)

function(floor_of path out)
  set(best "")
  set(best_len 0)
  list(LENGTH floor_dirs count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET floor_dirs ${i} dir)
    string(LENGTH "${dir}/" len)
    string(FIND "${path}" "${dir}/" at)
    if(at EQUAL 0 AND len GREATER best_len)
      list(GET floor_names ${i} best)
      set(best_len ${len})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp ${ROOT}/mediation/*.h
     ${ROOT}/mediation/*.cpp ${ROOT}/game/*.h ${ROOT}/game/*.cpp ${ROOT}/app/*.h ${ROOT}/app/*.cpp)

set(problems "")
foreach(source IN LISTS sources)
  floor_of("${source}" floor)
  if(NOT floor)
    continue()
  endif()
  set(allowed ${floor} ${may_${floor}})
  file(STRINGS ${ROOT}/${source} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    floor_of("${included}" target)
    # An include that is none of the floors' (a generated file) is the
    # build's own business.
    if(NOT target)
      continue()
    endif()
    list(FIND allowed ${target} found)
    list(FIND reach_${floor} "${included}" reached)
    if(found EQUAL -1 AND reached EQUAL -1)
      string(REPLACE ";" ", " may "${allowed}")
      list(APPEND problems "${source}:${number}: includes ${included} (floor ${target}); expected only the floors ${may}")
    endif()
  endforeach()
endforeach()

if(problems)
  foreach(problem IN LISTS problems)
    message(NOTICE "${problem}")
  endforeach()
  list(LENGTH problems count)
  message(FATAL_ERROR "check_floors: ${count} wrong-way include(s), listed above")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
