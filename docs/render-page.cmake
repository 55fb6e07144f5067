# What the page checks share: their arguments, and a manual page rendered to one long line per
# paragraph, so that nothing is broken or hyphenated across lines, blanks folded.
#   render_page(CHECK_NAME TEXT_VARIABLE), with GROFF, PAGE and SOURCE_DIR given by -D.
macro(render_page check_name text_variable)
  foreach(required GROFF PAGE SOURCE_DIR)
    if(NOT DEFINED ${required})
      message(FATAL_ERROR "${check_name}: -D${required}=... is missing")
    endif()
  endforeach()
  execute_process(
    COMMAND ${GROFF} -mandoc -Tascii -P-cbou -rLL=5000n ${PAGE}
    OUTPUT_VARIABLE ${text_variable}
    RESULT_VARIABLE render_status)
  if(NOT render_status EQUAL 0)
    message(FATAL_ERROR "${check_name}: ${PAGE} does not render")
  endif()
  string(REGEX REPLACE "[ \t\r\n]+" " " ${text_variable} "${${text_variable}}")
endmacro()

# Adds to the list missing_variable when the rendered page does not name the project's
# version, as `.Os zel VERSION` puts it in the page's footer.
macro(require_page_version check_name text_variable missing_variable)
  file(STRINGS ${SOURCE_DIR}/CMakeLists.txt project_line REGEX "^project\\(zel VERSION ")
  string(REGEX MATCH "VERSION ([0-9.]+)" _ "${project_line}")
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "${check_name}: no version found in CMakeLists.txt")
  endif()
  string(FIND "${${text_variable}}" "zel ${CMAKE_MATCH_1}" at)
  if(at EQUAL -1)
    list(APPEND ${missing_variable} "the version 'zel ${CMAKE_MATCH_1}' (.Os zel ${CMAKE_MATCH_1})")
  endif()
endmacro()

# Adds to the list missing_variable each name the page text lacks: the first group of every
# match of regex in the source file (relative to SOURCE_DIR). Fails when nothing matches, as
# the source must then have changed its shape.
macro(require_names check_name text_variable missing_variable what file regex)
  file(READ ${SOURCE_DIR}/${file} source_text)
  string(REGEX MATCHALL "${regex}" matches "${source_text}")
  if(NOT matches)
    message(FATAL_ERROR "${check_name}: no ${what} found in ${file}")
  endif()
  foreach(match IN LISTS matches)
    string(REGEX REPLACE "${regex}" "\\1" name "${match}")
    string(FIND "${${text_variable}}" "${name}" at)
    if(at EQUAL -1)
      list(APPEND ${missing_variable} "the ${what} '${name}' (${file})")
    endif()
  endforeach()
endmacro()

# Fails, listing them, when anything is missing from the page.
macro(fail_on_missing missing_variable)
  if(${missing_variable})
    list(JOIN ${missing_variable} "\n  " missing_text)
    message(FATAL_ERROR "${PAGE} does not name:\n  ${missing_text}")
  endif()
endmacro()

# Appends to missing_variable where the items of the options section of the page's source
# (.It Fl \-name, with ", Fl h" for a second name) and the names of the program's option table
# (each row begins with its name) differ, either way.
function(require_option_items table_file missing_variable)
  file(READ ${SOURCE_DIR}/${table_file} table_text)
  string(REGEX MATCHALL "\n    {\"-[-a-z0-9]*\"," table_names "${table_text}")
  list(TRANSFORM table_names REPLACE "^\n    {\"(.*)\",$" "\\1")
  if(NOT table_names)
    message(FATAL_ERROR "no options found in ${table_file}")
  endif()
  file(READ ${PAGE} page_source)
  string(REGEX REPLACE "^.*\n\\.Sh OPTIONS\n" "" section "${page_source}")
  string(REGEX REPLACE "\n\\.Sh .*$" "" section "${section}")
  string(REGEX MATCHALL "\n\\.It Fl [^\n]*" items "${section}")
  set(page_names "")
  foreach(item IN LISTS items)
    string(REGEX MATCHALL "Fl [-a-z0-9\\\\]+" flags "${item}")
    foreach(flag IN LISTS flags)
      string(REGEX REPLACE "^Fl " "-" flag "${flag}")
      string(REPLACE "\\" "" flag "${flag}")
      list(APPEND page_names "${flag}")
    endforeach()
  endforeach()
  set(missing ${${missing_variable}})
  foreach(name IN LISTS table_names)
    if(NOT name IN_LIST page_names)
      list(APPEND missing "an item of the options section for ${name}")
    endif()
  endforeach()
  foreach(name IN LISTS page_names)
    if(NOT name IN_LIST table_names)
      list(APPEND missing "the option ${name}, which its options section lists, in ${table_file}")
    endif()
  endforeach()
  set(${missing_variable} ${missing} PARENT_SCOPE)
endfunction()
