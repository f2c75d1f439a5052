# cmake -DCLI=path/to/qvb-cli -DVERSION=4.0.6 -DDATE=2012-02-09 -DOUTPUT=qvb-cli.1 -P ManPage.cmake
# Writes the manual page of qvb-cli from the program's own help: its --help, and
# the --help of every command it lists. The help keeps its layout in the page.

function(run_help output)
  execute_process(COMMAND ${CLI} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${CLI} ${ARGN} ended with ${result}")
  endif()
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

# Help text as a block that roff shows as it stands.
function(as_roff_block output text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(STRIP "${text}" text)
  set(${output} ".nf\n${text}\n.fi\n" PARENT_SCOPE)
endfunction()

run_help(program_help --help)
if(NOT program_help MATCHES "Kommandon:\n(.*)\n\n")
  message(FATAL_ERROR "${CLI} --help lists no commands")
endif()
string(REGEX MATCHALL "\n  [a-z][a-z-]*" commands "\n${CMAKE_MATCH_1}")

as_roff_block(description "${program_help}")
set(page "'\\\" -*- coding: UTF-8 -*-
.TH QVB\\-CLI 1 \"${DATE}\" \"qvb\\-cli ${VERSION}\" \"Valdrona konteringsprogram\"
.SH NAMN
qvb\\-cli \\- Valdrona konteringsprogram på kommandoraden, för skript
.SH SYNOPSIS
.B qvb\\-cli
.I KOMMANDO
.RI [ FLAGGOR ]
.SH BESKRIVNING
Gör programmets arbete utan fönster: exporterar, skriver ut och kontrollerar
med samma inställningsfil, databasmapp och mallar som \\fBqvb\\fR.
.PP
${description}.SH KOMMANDON
")
foreach(command IN LISTS commands)
  string(STRIP "${command}" command)
  run_help(command_help ${command} --help)
  as_roff_block(block "${command_help}")
  string(REPLACE "-" "\\-" heading "${command}")
  string(APPEND page ".SS ${heading}\n${block}")
endforeach()
string(APPEND page ".SH FILER
.TP
.I $XDG_CONFIG_HOME/qvb/qvb.ini
Inställningsfilen för ett installerat program (utan XDG_CONFIG_HOME
\\fI~/.config/qvb/qvb.ini\\fR). Den görs av installationens
\\fIshare/qvb/qvb.ini\\fR (\\fI/usr/share/qvb/qvb.ini\\fR för paketet) första
gången användaren startar \\fBqvb\\fR eller \\fBqvb\\-cli\\fR.
.TP
.I $XDG_DATA_HOME/qvb/DB
Databasmappen för ett installerat program när inställningsfilen inte anger
någon annan (utan XDG_DATA_HOME \\fI~/.local/share/qvb/DB\\fR).
Demoföretaget kopieras hit första gången.
.TP
.I qvb.ini
En flyttbar installation, vars mapp användaren får skriva i, har sin
inställningsfil och sina mappar bredvid programmen.
")
file(WRITE ${OUTPUT} "${page}")
