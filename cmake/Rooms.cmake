# Every library of ours sees its own folders (its rooms) and, through what it
# links, the rooms below it; never a room above. Its include folder in the
# build tree holds links to exactly its own rooms, and linking a library
# brings that library's folder in with it. A header of a room above is then
# simply not found: a rule that includes game/screens/... fails to build
# right there, with "No such file or directory". The link graph is the only
# list of who may see whom.
#
#   sinkhole_rooms(<target> <folder>...)   folders relative to the source root
function(sinkhole_rooms target)
  set(root ${CMAKE_BINARY_DIR}/rooms/${target})
  # Made afresh at each configure, so that a room taken from a target is gone
  # from its view too (a link is removed, never what it points to).
  file(REMOVE_RECURSE ${root})
  foreach(room ${ARGN})
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${room})
      message(FATAL_ERROR "sinkhole_rooms(${target}): no folder ${room}")
    endif()
    get_filename_component(parent ${root}/${room} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${room} ${root}/${room} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
