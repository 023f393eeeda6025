#!/usr/bin/perl
# The reference rows the program ships, put into an installation by `orqdb referencias`, read
# by Perl's XBase exactly as the CSV files give them (accents through Windows-1252 included),
# with their indexes in order and orqdb check clean.
use strict;
use warnings;
use FindBin;
use lib $FindBin::Bin;
use Interop;
use Test::More;

my $shipped = $ENV{ORQ_REFERENCIAS} // die "ORQ_REFERENCIAS names the folder of the shipped rows\n";
my @names = qw(prov nac tdoc tdel expp);
my $dir = fresh_folder();
my $inst = "$dir/inst";
orqdb_ok('install', $inst);
orqdb_ok('referencias', $inst, map { "$shipped/$_.csv" } @names);

for my $name (@names) {
  my ($dbf) = grep { m{/\Q$name\E\.dbf$}i } tables_in($inst);
  verify_table($dbf, 'shipped rows');
  open(my $in, '<:raw', "$shipped/$name.csv") or die "$shipped/$name.csv: $!";
  my $text = do { local $/; <$in> };
  $text =~ s/\r?\n/\r\n/g;
  my ($columns, @csv) = @{parse_csv($text)};
  my ($header, @stored) = @{xbase_rows($dbf)};
  my %at = map { $header->[$_] => $_ } 0 .. $#$header;
  # The demo's own rows are gone (no request uses them): the table holds the file's rows.
  my @live = map { my $r = $_; [map { $r->[$at{$_}] } @$columns] } grep { $_->[0] eq '' } @stored;
  my $sorted = sub { [sort { $a->[0] cmp $b->[0] } @{$_[0]}] };
  is_deeply($sorted->(\@live), $sorted->(\@csv), "$name: XBase reads the rows of $name.csv");
}
done_testing;
