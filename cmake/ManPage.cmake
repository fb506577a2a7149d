# Writes the bench tool's manual page from its own help texts, so that the
# page says what the program says:
#   cmake -DTOOL=dizevizi -DVERSION=1.8 -DOUTPUT=dizevizi.1 -P ManPage.cmake
function(help_of out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${TOOL} ${ARGN} --help
    OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TOOL} ${ARGN} --help failed: ${rc}")
  endif()
  # roff: backslashes doubled, lines that start with a dot or quote escaped.
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

help_of(top)
string(REGEX MATCH "Subcommands:\n(.*)" listing "${top}")
string(REGEX MATCHALL "\n  ([a-z]+) " names "\n${CMAKE_MATCH_1}")
set(page ".TH DIZEVIZI 1 \"\" \"dizevizi ${VERSION}\" \"User Commands\"
.SH NAME
dizevizi \\- bench tool for DIzevIzi stations: PER sweeps, sensitivity, go/no-go, TX and CW checks
.SH SYNOPSIS
.B dizevizi
.I COMMAND
[\\fIOPTIONS\\fR]
.br
.B dizevizi replay
.I FILE
.SH DESCRIPTION
.nf
${top}.fi
.SH COMMANDS
")
foreach(name ${names})
  string(STRIP "${name}" name)
  help_of(text ${name})
  string(APPEND page ".SS ${name}\n.nf\n${text}.fi\n")
endforeach()
string(APPEND page ".SH EXIT STATUS
0 when every verdict passed; 1 for a failed verdict or a failed library call
(the record names the call and its code); 2 for arguments that cannot be run;
130 when interrupted.
")
file(WRITE ${OUTPUT} "${page}")
