#!/usr/bin/perl
# Lists one tag of an MDX file through XBase::Index, a dBase reader independent of ours:
# one line per entry in index order, "record key-in-hex".
use strict;
use XBase::Index;

my ($file, $tag) = @ARGV;
my $index = XBase::Index->new($file, tag => $tag) or die XBase::Index->errstr;
$index->prepare_select;
while (my ($key, $recno) = $index->fetch) {
  print "$recno ", unpack('H*', $key), "\n";
}
