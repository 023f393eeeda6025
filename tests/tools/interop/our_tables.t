#!/usr/bin/perl
# Tables made and changed by orqdb read right with Perl's XBase: records, memo and blob
# fields, and every MDX tag in key order; orqdb check stays clean after every change.
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use Interop;
use Encode qw(decode encode);
use MIME::Base64 qw(encode_base64);
use Test::More;
use XBase;

my $dir = fresh_folder();
orqdb_ok('install', "$dir/inst");
my $inst = "$dir/inst";
my $ped = "$inst/PED.DBF";

verify_table($_, 'installed') for tables_in($inst);

# A fingerprint-sized blob with the bytes that trip memo readers: NULs, 0x1A pairs
# (the dBase III memo end mark), 0xFF, across several 512-byte blocks.
my $print = join '', map { chr(($_ * 37 + 11) % 256) } 0 .. 1499;
$print .= "\x1a\x1a\0\xff";
my $small = "\x00\x1a\x1a\x01";

# Changes through the tool, each followed by a full read-back of the tables it touches.
my @changes = (
  [put => $ped, 'C_PED=905', 'X_APE1=NÚÑEZ', 'X_NOM1=Álvaro', 'F_PED=07/04/2026', 'M_ENVIADO=True',
   'B_HUELLA=base64:' . encode_base64($print, '')],
  [put => $ped, 'C_PED=17', 'X_APE1=IBÁÑEZ', 'M_CONTESTA=False', 'X_OBS=comillas "dobles", y coma'],
  [put => $ped, 'C_PED=402', 'X_APE1=OLMO', 'B_RESP=base64:' . encode_base64($small, '')],
  [put => $ped, 'C_PED=17', 'X_APE1=DUPLICADO'],
  [set => $ped, 2, 'C_PED=999', 'B_HUELLA=base64:' . encode_base64($small, '')],
  [set => $ped, 1, 'B_HUELLA=base64:' . encode_base64($print x 2, '')],
  [delete => $ped, 3],
  [put => "$inst/usu.dbf", 'C_LOGIN=amartín', 'X_USU=Ana Martín Peña'],
  [put => "$inst/usu.dbf", 'C_LOGIN=AAA', 'X_USU=Primera'],
  [delete => "$inst/usu.dbf", 1],
  [put => "$inst/prior.DBF", 'C_PRIOR=-3', 'X_PRIOR=Negativa'],
  [put => "$inst/prior.DBF", 'C_PRIOR=0', 'X_PRIOR=Cero'],
  [pack => $ped],
  [pack => "$inst/usu.dbf"],
  [reindex => $inst],
);
for my $change (@changes) {
  my ($command, $file, @args) = @$change;
  orqdb_ok($command, $file, @args);
  my @touched = -d $file ? tables_in($file) : ($file);
  verify_table($_, "after $command") for @touched;
}

# The blobs come back byte for byte through XBase.
my $table = XBase->new(name => $ped) or die XBase->errstr;
my %byKey;
for my $n (0 .. $table->last_record) {
  my $r = $table->get_record_as_hash($n);
  $byKey{$r->{C_PED}} = $r;
}
is(length($byKey{905}{B_HUELLA} // ''), length($print x 2), 'grown blob has its full length in XBase');
ok(($byKey{905}{B_HUELLA} // '') eq $print x 2, 'grown blob reads back byte for byte');
ok(($byKey{999}{B_HUELLA} // '') eq $small, 'shrunk blob reads back byte for byte');
is($byKey{999}{X_APE1}, encode('cp1252', decode('UTF-8', 'IBÁÑEZ')), 'text is stored in Windows-1252');
ok(!exists $byKey{402}, 'packed table no longer holds the deleted record');
$table->close;

my ($code, $text) = orqdb('check', $inst);
is("$code $text", '0 ', 'orqdb check of the whole installation is clean');
done_testing;
