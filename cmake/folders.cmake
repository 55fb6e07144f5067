# The folders of src/ and the one way they depend. The build makes each folder a library from
# these lists, and tests/check_layers.cmake fails on an include that runs against them, so the
# two cannot drift apart.
#
# The ground, from the bottom up: a folder may include itself and the folders before it.
set(zel_ground platform text io)
# The two wings stand side by side on the ground: a folder may include the ground, itself and
# the folders of its own wing before it, and nothing of the other wing.
set(zel_wings script layout)
set(zel_wing_script script transform)
set(zel_wing_layout layout convert infer)
# A program's folder holds its driver and what only it runs. It may include the ground and the
# wings it stands on, and no other program's folder. zel-csv stands on the script wing too, for
# --script, which reads and writes zel scripts.
set(zel_programs zel check csv)
set(zel_program_zel script)
set(zel_program_check script)
set(zel_program_csv layout script)
# On top, an entry may include every program's folder.
set(zel_entries web python manual)

# The library folders, in an order where each comes after everything it may include.
set(zel_library_folders ${zel_ground} ${zel_wing_script} ${zel_wing_layout} ${zel_programs})

# The folders a folder may include besides itself, in the order of zel_library_folders.
function(zel_folders_below folder result)
  set(below "")
  list(FIND zel_ground ${folder} rank)
  if(NOT rank EQUAL -1)
    if(rank GREATER 0)
      math(EXPR last "${rank} - 1")
      foreach(index RANGE ${last})
        list(GET zel_ground ${index} lower)
        list(APPEND below ${lower})
      endforeach()
    endif()
    set(${result} ${below} PARENT_SCOPE)
    return()
  endif()
  set(below ${zel_ground})
  foreach(wing IN LISTS zel_wings)
    list(FIND zel_wing_${wing} ${folder} rank)
    if(NOT rank EQUAL -1)
      foreach(lower IN LISTS zel_wing_${wing})
        if(lower STREQUAL folder)
          break()
        endif()
        list(APPEND below ${lower})
      endforeach()
      set(${result} ${below} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  if(folder IN_LIST zel_programs)
    foreach(wing IN LISTS zel_program_${folder})
      list(APPEND below ${zel_wing_${wing}})
    endforeach()
  elseif(folder IN_LIST zel_entries)
    list(APPEND below ${zel_wing_script} ${zel_wing_layout} ${zel_programs})
  endif()
  set(${result} ${below} PARENT_SCOPE)
endfunction()

# A folder's library sources: all but its unit tests and its program's main().
function(zel_folder_sources source_dir folder result)
  file(GLOB sources CONFIGURE_DEPENDS RELATIVE ${source_dir} ${source_dir}/src/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$|/(main|[a-z]+_main)\\.cpp$")
  # The one file that talks to the system, chosen by the system built for.
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  set(${result} ${sources} PARENT_SCOPE)
endfunction()
