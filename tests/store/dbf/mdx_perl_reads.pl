#!/usr/bin/perl
# Lists one tag of an MDX file through XBase::Index, a dBase reader independent of ours:
# one line per entry in index order, "record key-in-hex". Given a key (in hex) as well, it
# seeks that key down the tree the way dBase does and lists only the entries equal to it.
use strict;
use XBase::Index;

my ($file, $tag, $seekHex) = @ARGV;
my $index = XBase::Index->new($file, tag => $tag) or die XBase::Index->errstr;
my $seek = defined $seekHex ? pack('H*', $seekHex) : undef;
defined $seek ? $index->prepare_select_eq($seek) : $index->prepare_select;
while (my ($key, $recno) = $index->fetch) {
  last if defined $seek && $key ne $seek;
  print "$recno ", unpack('H*', $key), "\n";
}
