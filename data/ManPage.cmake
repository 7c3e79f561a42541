# cmake -DCAT44=<program> -DHELP2MAN=<help2man> -DWORK=<folder> -DOUT=<cat44.1.gz> -P ManPage.cmake
cmake_minimum_required(VERSION 3.22)
# The man page of cat44 from its own help: help2man reads `cat44 --help` and `--version`; each
# command listed there gets a section of its own holding `cat44 COMMAND --help`.
set(ENV{LC_ALL} C.UTF-8)
execute_process(COMMAND ${CAT44} --help OUTPUT_VARIABLE usage RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cat44 --help failed (${status})")
endif()

# roff: a backslash is written \e, and a line may not start with a period or an apostrophe.
function(_roff_text text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REGEX MATCHALL "\n  cat44 [a-z]+" lines "${usage}")
set(include "[NAME]\ncat44 \\- prepara o arquivo de estoques da Portaria CAT 44 (SEFAZ/SP)\n")
string(APPEND include "[DESCRIPTION]\nSem argumentos, abre a janela. Com um comando, trabalha sem janela.\n")
set(commands "")
foreach(line ${lines})
  string(REGEX REPLACE "\n  cat44 " "" command "${line}")
  if(command IN_LIST commands)
    continue()
  endif()
  list(APPEND commands ${command})
  execute_process(COMMAND ${CAT44} ${command} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR help STREQUAL "")
    message(FATAL_ERROR "cat44 ${command} --help failed (${status})")
  endif()
  _roff_text("${help}" help)
  string(TOUPPER "${command}" title)
  string(APPEND include "[COMANDO ${title}]\n.nf\n${help}.fi\n")
endforeach()
if(NOT commands)
  message(FATAL_ERROR "cat44 --help lists no command")
endif()
file(WRITE ${WORK}/cat44.h2m "${include}")

execute_process(COMMAND ${HELP2MAN} --no-info --section=1 --include=${WORK}/cat44.h2m
                        --output=${WORK}/cat44.1 ${CAT44}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed (${status})")
endif()
# Compressed as Debian keeps man pages; -n leaves the time out, so that builds compare.
execute_process(COMMAND gzip -9n -c ${WORK}/cat44.1 OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed (${status})")
endif()
