# Fails when the page, its worker, the module and the WebAssembly file weigh more than BUDGET bytes.
#   cmake -DWEB_DIR=... -DBUDGET=... -P size_budget.cmake
set(total 0)
foreach(file index.html zel-worker.js zel.mjs zel.wasm)
  file(SIZE ${WEB_DIR}/${file} size)
  math(EXPR total "${total} + ${size}")
  message(STATUS "${file}: ${size} bytes")
endforeach()
message(STATUS "together: ${total} bytes of ${BUDGET}")
if(total GREATER BUDGET)
  message(FATAL_ERROR "the page, module and WebAssembly file weigh ${total} bytes, more than ${BUDGET}")
endif()
