#!/usr/bin/perl
# Tables written by Perl's XBase, dBase III and dBase IV with memo files, read right with
# orqdb dump and pass orqdb check: a few hundred rows of every plain type, nulls, Spanish
# text in Windows-1252, and memos short, empty, long and holding line breaks.
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use Interop;
use Encode qw(decode encode);
use Test::More;
use XBase;

my @surnames = map { encode('cp1252', decode('UTF-8', $_)) }
  ('NÚÑEZ', 'IBÁÑEZ', 'ORTIZ', 'PEÑALVER', 'GÜEMES', 'CASTAÑO', 'MÉNDEZ', 'O\'DONNELL', 'LA "TORRE"', 'ZÚÑIGA, DE');

# Row n of the made-up register: every column is null now and then, each on its own rhythm.
sub row {
  my ($n) = @_;
  my $notes = $n % 5 == 0 ? undef
            : $n % 5 == 1 ? ''
            : $n % 5 == 2 ? encode('cp1252', decode('UTF-8', "Observación $n: señas particulares,\r\nvive en Cañada Honda"))
            : $n % 5 == 3 ? ('expediente ' x 120) . $n
            : "nota $n";
  return [
    $n % 17 == 0 ? undef : $surnames[$n % @surnames],                      # APELLIDO C 20
    $n % 13 == 0 ? undef : $n * 7 - 300,                                   # NUMERO   N 8
    $n % 11 == 0 ? undef : ($n * 3.25) - 40,                               # IMPORTE  N 10.2
    $n % 7 == 0 ? undef : sprintf('%04d%02d%02d', 1940 + $n % 80, 1 + $n % 12, 1 + $n % 28),  # F_NAC D
    $n % 3 == 0 ? undef : $n % 2,                                          # ENVIADO  L
    $notes,                                                                # NOTAS    M
  ];
}

my $dir = fresh_folder();
my %design = (field_names => [qw(APELLIDO NUMERO IMPORTE F_NAC ENVIADO NOTAS)],
              field_types => [qw(C N N D L M)], field_lengths => [20, 8, 10, 8, 1, 10],
              field_decimals => [0, 0, 2, 0, 0, 0]);
my $rows = 300;

for my $case ([3, 'reg3.dbf'], [4, 'reg4.dbf']) {
  my ($version, $name) = @$case;
  my $file = "$dir/$name";
  my $table = XBase->create(name => $file, version => $version, %design) or die XBase->errstr;
  $table->set_record($_ - 1, @{row($_)}) or die $table->errstr for 1 .. $rows;
  $table->delete_record(41);   # record 42
  $table->close;

  subtest "dBase $version table written by XBase" => sub {
    my $dump = dump_rows($file);
    is(scalar @$dump, $rows + 1, 'orqdb dumps every record');
    is_deeply($dump->[0], ['', @{$design{field_names}}], 'header row holds the column names');
    is($dump->[42][0], '*', 'the record XBase deleted is marked deleted');
    is_deeply($dump, Interop::xbase_rows($file), 'orqdb reads every value XBase reads');
    is_deeply($dump, [$dump->[0], map { expected($_) } 1 .. $rows], 'orqdb reads every value written');
    is_deeply($dump->[2], ['', 'ORTIZ', '-286', '-33.5', '03/03/1942', 'False',
                           base64('Observación 2: señas particulares,\r\nvive en Cañada Honda')], 'record 2, by hand');
    my ($code, $text) = orqdb('check', $file);
    is("$code $text", '0 ', 'orqdb check is clean');
  };
  # Our writes into their files read right with XBase in turn.
  orqdb_ok('put', $file, 'APELLIDO=ÑANDÚ', 'NUMERO=-5', 'IMPORTE=0.01', 'F_NAC=29/02/2024', 'ENVIADO=True',
           'NOTAS=' . ('añadido por orqdb ' x 40));
  orqdb_ok('set', $file, 3, 'NOTAS=corta');
  orqdb_ok('set', $file, 4, 'NOTAS=');
  verify_table($file, 'after orqdb wrote to it');
}

# Row n as orqdb dump should print it, straight from the values written.
sub expected {
  my ($n) = @_;
  my ($surname, $number, $amount, $date, $sent, $notes) = @{row($n)};
  require MIME::Base64;
  return [$n == 42 ? '*' : '',
          defined $surname ? encode('UTF-8', decode('cp1252', $surname)) : '',
          $number // '',
          defined $amount ? sprintf('%.2f', $amount) =~ s/0+$//r =~ s/\.$//r : '',
          defined $date ? join('/', substr($date, 6, 2), substr($date, 4, 2), substr($date, 0, 4)) : '',
          defined $sent ? ($sent ? 'True' : 'False') : '',
          defined $notes && $notes ne '' ? 'base64:' . MIME::Base64::encode_base64($notes, '') : ''];
}

sub base64 {
  my ($text) = @_;
  $text =~ s/\\r\\n/\r\n/g;
  require MIME::Base64;
  return 'base64:' . MIME::Base64::encode_base64(encode('cp1252', decode('UTF-8', $text)), '');
}

done_testing;
