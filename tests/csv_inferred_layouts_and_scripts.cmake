# zel-csv's inferred layouts and scripts, used as they are meant: a layout inferred by --infer
# converts the data it was inferred from, and a script printed by --script passes zel-check without a
# warning and makes zel write what zel-csv writes where the two agree. A script, not a case: each
# program runs on what the one before it wrote.
#   cmake -DZEL=<zel> -DZEL_CHECK=<zel-check> -DZEL_CSV=<zel-csv> -DWORK=<folder> -P ...
foreach(required ZEL ZEL_CHECK ZEL_CSV WORK)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "csv_inferred_layouts_and_scripts: -D${required}=... is missing")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(expect_run what expected_status)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected_status OR NOT err STREQUAL "")
    message(FATAL_ERROR "${what}: exit status ${status}, standard error:\n${err}\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Boundaries of every kind, records of other lengths, blank records, values missing.
file(WRITE ${WORK}/data.txt
  "AB123  Anne O'Neil   00012  +12.50 20230115 x\n"
  "CD456  Bob           00345   -3.25 19991231\n"
  "\n"
  "EF789  Eve, \"Evie\"   12345  100.00 00000000 yz\n"
  "GH000                  000    0.00          q\n")
expect_run("zel-csv --infer" 0 ${ZEL_CSV} --infer data.txt)
file(WRITE ${WORK}/drafted.csv "${out}")
expect_run("zel-csv with the drafted layout" 0 ${ZEL_CSV} drafted.csv data.txt)

set(fill "")
foreach(k RANGE 1 113)
  string(APPEND fill "f${k},100,100,text\n")
endforeach()
set(layouts
    "name,first,last,type\nid,1,5,integer\nname,6,15\nfiller,16,17,skip\nwhen,18,25,date\n"
    "column,start,length,type\ncode,0,3,text\nsum,3,6,decimal\nraw,9,2,raw\n"
    # a script text of exactly 1024 characters joined
    "name,first,last,type\n${fill}last,1,1,integer\n")
set(k 0)
foreach(layout IN LISTS layouts)
  math(EXPR k "${k} + 1")
  file(WRITE ${WORK}/layout${k}.csv "${layout}")
  foreach(delimiter "," "|" "tab")
    expect_run("zel-csv --script layout${k}.csv" 0
               ${ZEL_CSV} --script --delimiter "${delimiter}" layout${k}.csv)
    file(WRITE ${WORK}/script${k}.zel "${out}")
    expect_run("zel-check of the script of layout${k}.csv" 0 ${ZEL_CHECK} script${k}.zel)
    if(NOT out MATCHES "\nno warnings\n$")
      message(FATAL_ERROR "zel-check warns of the script of layout${k}.csv:\n${out}")
    endif()
  endforeach()
endforeach()

# Where the values fill their fields and hold no quote, zel writes what zel-csv writes with
# every text field quoted and its blanks kept.
file(WRITE ${WORK}/layout.csv "name,first,last,type\nid,1,5,integer\nname,6,11\nsum,12,17,decimal\n")
file(WRITE ${WORK}/filled.txt "12345Anne O102.50\r\n67890Bob Le-12.25\r\n")
expect_run("zel-csv --script layout.csv" 0 ${ZEL_CSV} --script layout.csv)
file(WRITE ${WORK}/script.zel "${out}")
expect_run("zel with the script" 0 ${ZEL} script.zel filled.txt)
set(by_zel "${out}")
expect_run("zel-csv" 0 ${ZEL_CSV} --no-header --quote-text --keep-blanks layout.csv filled.txt)
if(NOT by_zel STREQUAL out)
  message(FATAL_ERROR "zel writes\n${by_zel}\nzel-csv writes\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
