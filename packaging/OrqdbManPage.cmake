# Writes the manual page orqdb(1) from the usage orqdb prints, so the page never falls behind
# the program's commands. Run with -DORQDB=<program> -DVERSION=<version> -DOUTPUT=<orqdb.1>.
execute_process(COMMAND "${ORQDB}" ERROR_VARIABLE usage OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT usage MATCHES "^usage: orqdb COMMAND")
  message(FATAL_ERROR "orqdb printed no usage (exit ${status}): ${usage}")
endif()
string(REGEX REPLACE "^usage: [^\n]*\n" "" commands "${usage}")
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
.SH COMMANDS
.nf
${commands}.fi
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
