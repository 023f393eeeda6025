#!/usr/bin/perl
# orqdb check refuses damaged copies of good tables: exit 1 and a line that names the file
# and says what is wrong.
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use Interop;
use Test::More;
use XBase::Index;

my $inst = fresh_folder() . '/inst';
orqdb_ok('install', $inst);
orqdb_ok('put', "$inst/PED.DBF", 'C_PED=77', 'X_APE1=LORCA', 'B_HUELLA=base64:' . ('QUJD' x 300));

sub patch {
  my ($file, $offset, $bytes) = @_;
  open(my $fh, '+<:raw', $file) or die "$file: $!";
  seek($fh, $offset, 0);
  print $fh $bytes;
  close $fh;
}

sub header_length {
  my ($dbf) = @_;
  open(my $fh, '<:raw', $dbf) or die "$dbf: $!";
  read($fh, my $prefix, 12);
  return unpack('@8v', $prefix);
}

srand(20260411);
my $garbage = join '', map { chr(int rand 256) } 1 .. 1024;

# [what, table, damage(dbf path), expected line]
my @cases = (
  ['DBF cut inside the records', 'amb.dbf',
   sub { truncate($_[0], header_length($_[0]) + 10 * 275 + 100) }, qr/^amb\.dbf: .*counts 37 records but the file holds only 10$/m],
  ['DBF cut inside the header', 'amb.dbf', sub { truncate($_[0], 40) }, qr/^amb\.dbf: damaged table header: /m],
  ['record count larger than the file', 'tdel.dbf',
   sub { patch($_[0], 4, pack('V', 5000)) }, qr/^tdel\.dbf: .*counts 5000 records but the file holds only \d+$/m],
  ['garbage in an MDX page', 'amb.dbf', sub {
     my $mdx = companion($_[0], 'mdx');
     my $root = XBase::Index->new($mdx, tag => 'C_AMB')->{start_page} or die XBase::Index->errstr;
     patch($mdx, $root * 512, $garbage);
   }, qr/^amb\.(dbf|MDX): .*index/m],
  ['memo pointer past the end of the DBT', 'PED.DBF', sub {
     my $dbf = $_[0];
     my $table = XBase->new(name => $dbf) or die XBase->errstr;
     my $at = header_length($dbf) + 1;
     $at += $_ for ($table->field_lengths)[0 .. $table->field_name_to_num('B_HUELLA') - 1];
     $table->close;
     patch($dbf, $at, '      9999');
   }, qr/^PED\.DBF: record 1, B_HUELLA: .*block 9999 is past the end/m],
  ['memo length past the end of the DBT', 'PED.DBF',
   sub { patch(companion($_[0], 'dbt'), 512 + 4, pack('V', 1 << 20)) },
   qr/^PED\.DBF: record 1, B_HUELLA: .*claims \d+ bytes, past the end/m],
);

for my $case (@cases) {
  my ($what, $table, $damage, $expected) = @$case;
  my $copy = copy_table("$inst/$table", fresh_folder());
  my ($code, $text) = orqdb('check', $copy);
  is("$code $text", '0 ', "$what: the undamaged copy is clean");
  $damage->($copy);
  ($code, $text) = orqdb('check', $copy);
  is($code, 1, "$what: check fails");
  like($text, $expected, "$what: check says what is wrong");
}

done_testing;
