# Writes the manual page orqdb(1) from the usage orqdb --help prints, so the page never falls
# behind the program's commands. Run with -DORQDB=<program> -DVERSION=<version> -DOUTPUT=<orqdb.1>.
# Each command becomes a tagged paragraph that man fills to the reader's width (the usage's
# own columns run past 80 once man indents them).
execute_process(COMMAND "${ORQDB}" --help OUTPUT_VARIABLE usage RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT usage MATCHES "^usage: orqdb COMMAND")
  message(FATAL_ERROR "orqdb --help printed no usage (exit ${status}): ${usage}")
endif()
string(REGEX REPLACE "^usage: [^\n]*\n +orqdb [^\n]*\n" "" usage "${usage}")
# The usage's semicolons are kept from CMake's list splitting.
string(REPLACE ";" "<semicolon>" usage "${usage}")
string(REPLACE "\n" ";" lines "${usage}")
set(commands "")
set(joiner " ")  # before a description's next line: nothing after a command that stands alone
foreach(line IN LISTS lines)
  # Descriptions start in column 36; a command that reaches it has its description below.
  string(LENGTH "${line}" length)
  set(column "")
  if(length GREATER 35)
    string(SUBSTRING "${line}" 34 1 column)
  endif()
  if(line MATCHES "^   ")
    string(STRIP "${line}" text)
    string(APPEND commands "${joiner}${text}")
    set(joiner " ")
  elseif(column STREQUAL " ")
    string(SUBSTRING "${line}" 2 32 command)
    string(STRIP "${command}" command)
    string(SUBSTRING "${line}" 35 -1 text)
    string(APPEND commands "\n.TP\n${command}\n${text}")
  elseif(line MATCHES "^  (.+)$")
    string(APPEND commands "\n.TP\n${CMAKE_MATCH_1}\n")
    set(joiner "")
  endif()
endforeach()
string(REPLACE "<semicolon>" ";" commands "${commands}")
# troff: a backslash is written \e, a minus sign \-.
string(REPLACE "\\" "\\e" commands "${commands}")
string(REPLACE "-" "\\-" commands "${commands}")
file(WRITE "${OUTPUT}" ".TH ORQDB 1 \"\" \"ORQ Regional ${VERSION}\" \"ORQ Regional\"
.SH NAME
orqdb \\- the table tool of ORQ Regional
.SH SYNOPSIS
.B orqdb
.I COMMAND
\\&...
.SH DESCRIPTION
.B orqdb
makes, checks and repairs the tables of an ORQ Regional installation and runs parts of the
program without windows, for administrators and checks.
.B orqdb install DIR
makes a new installation with every table and the demo office's rows; a new office's
installation without demo rows is made by the program itself at its first start on an empty
folder (or by
.BR "orqdb install DIR \\-\\-oficina" ),
with the reference rows the package ships (provinces, nationalities, document types,
offence types, document issuing authorities).
.B orqdb referencias
brings an installation's reference tables up to a new set issued by the central office.
.SH OPTIONS
.TP
\\-\\-help
the commands below, on the standard output.
.TP
\\-\\-version
the version of orqdb.
.SH COMMANDS${commands}
.SH EXIT STATUS
0 on success, 1 when the command failed, 2 for a command line orqdb does not understand.
.SH FILES
.TP
.I /etc/orq\\-regional/orq.conf
the office folder of the workstation (carpeta=...), used by Vadelo and Tactora.
.TP
.I /usr/share/orq\\-regional/referencias
the reference rows of a new installation, one CSV file per table (prov.csv, nac.csv,
tdoc.csv, tdel.csv, expp.csv; nac.csv made from iso\\-codes), in the form
.B orqdb referencias
reads.
.SH ENVIRONMENT
.TP
.B ORQ_HOME
the program folder of Vadelo and Tactora, before any configuration file.
")
