# Compresses one file of the distribution in the platform's LZ format (SZDD) under its 8.3 name.
#   cmake -DINPUT=file -DSTAGE_NAME=quend.exe -DOUTPUT=dist/quend.ex_ -DMSCOMPRESS=mscompress
#         [-DOBJCOPY=objcopy] -P pack_szdd.cmake
# With OBJCOPY the debugging information is left out first: the program runs the same.
get_filename_component(_dir "${OUTPUT}" DIRECTORY)
get_filename_component(_name "${OUTPUT}" NAME)
set(_work "${_dir}/.pack-${_name}")
file(REMOVE_RECURSE "${_work}")
file(MAKE_DIRECTORY "${_work}")
set(_stage "${_work}/${STAGE_NAME}")
if(OBJCOPY)
  execute_process(COMMAND "${OBJCOPY}" --strip-debug "${INPUT}" "${_stage}" RESULT_VARIABLE _rc)
else()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E copy "${INPUT}" "${_stage}" RESULT_VARIABLE _rc)
endif()
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${INPUT} could not be staged")
endif()
# mscompress writes the compressed file beside its input with "_" appended.
execute_process(COMMAND "${MSCOMPRESS}" "${_stage}" RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0 OR NOT EXISTS "${_stage}_")
  message(FATAL_ERROR "mscompress failed on ${INPUT}")
endif()
file(RENAME "${_stage}_" "${OUTPUT}")
file(REMOVE_RECURSE "${_work}")
