cmake_minimum_required(VERSION 3.25)
# Removes from the browser build's content folder what the build no longer makes (a picture
# whose SVG went, a clip no longer synthesised), so the page does not pack it; touches STAMP
# when it removed something, which makes the page link again.
#   cmake -DSTAGE=<folder> -DKEEP=<file listing what stays, ;-separated> -DSTAMP=<file> -P prune.cmake
file(READ "${KEEP}" keep)
file(GLOB_RECURSE present "${STAGE}/*")
foreach(f IN LISTS present)
  if(NOT f IN_LIST keep)
    message(STATUS "web content: removing ${f}, which the build no longer makes")
    file(REMOVE "${f}")
    file(TOUCH "${STAMP}")
  endif()
endforeach()
