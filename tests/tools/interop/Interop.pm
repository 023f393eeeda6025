# Shared pieces of the interoperability tests: running orqdb, reading its CSV, and reading
# the same tables through Perl's XBase modules, an independent dBase reader, so that both
# readings can be compared value by value.
package Interop;

use strict;
use warnings;
use Exporter 'import';
use Encode qw(decode encode);
use File::Copy qw(copy);
use File::Temp qw(tempdir);
use MIME::Base64 qw(encode_base64);
use Test::More;
use XBase;
use XBase::Index;

our @EXPORT = qw(orqdb orqdb_ok parse_csv xbase_rows dump_rows companion tables_in
                 fresh_folder copy_table verify_table);

our $ORQDB = $ENV{ORQDB} // shift @ARGV // die "usage: $0 PATH-TO-ORQDB\n";

# Runs orqdb with the given arguments (no shell); returns (exit code, stdout+stderr).
sub orqdb {
  my @args = @_;
  my $pid = open(my $out, '-|') // die "fork: $!";
  if (!$pid) {
    open(STDERR, '>&', \*STDOUT);
    exec($ORQDB, @args) or die "exec $ORQDB: $!";
  }
  binmode $out;
  local $/;
  my $text = <$out> // '';
  close $out;
  return ($? >> 8, $text);
}

sub orqdb_ok {
  my ($code, $text) = orqdb(@_);
  is($code, 0, "orqdb @_") or diag($text);
  return $text;
}

# RFC 4180 rows; every row must end with CRLF. Dies on anything else.
sub parse_csv {
  my ($text) = @_;
  my (@rows, @row);
  pos($text) = 0;
  while (pos($text) < length $text) {
    $text =~ /\G(?:"((?:[^"]|"")*)"|([^,"\r\n]*))(,|\r\n)/gc
      or die 'not CSV with CRLF rows at offset ' . pos($text) . ': ' . substr($text, pos($text), 40);
    my ($quoted, $plain, $end) = ($1, $2, $3);
    push @row, defined $quoted ? $quoted =~ s/""/"/gr : $plain;
    if ($end eq "\r\n") { push @rows, [@row]; @row = (); }
  }
  return \@rows;
}

# The files of a table, whatever the case of their extension.
sub companion {
  my ($dbf, $ext) = @_;
  (my $base = $dbf) =~ s/\.dbf$//i;
  for my $candidate ("$base." . uc $ext, "$base." . lc $ext) { return $candidate if -e $candidate; }
  return;
}

sub tables_in {
  my ($dir) = @_;
  opendir(my $dh, $dir) or die "$dir: $!";
  return map { "$dir/$_" } sort grep { /\.dbf$/i } readdir $dh;
}

sub fresh_folder { return tempdir('orq-interop-XXXXXX', TMPDIR => 1, CLEANUP => 1); }

# Copies a table's DBF, DBT and MDX into `dir`; returns the new DBF path.
sub copy_table {
  my ($dbf, $dir) = @_;
  for my $file ($dbf, grep { defined } map { companion($dbf, $_) } qw(dbt mdx)) {
    (my $name = $file) =~ s{.*/}{};
    copy($file, "$dir/$name") or die "copy $file: $!";
  }
  (my $name = $dbf) =~ s{.*/}{};
  return "$dir/$name";
}

# One value as XBase reads it, written the way `orqdb dump` writes it.
sub dump_text {
  my ($type, $value) = @_;
  return '' if !defined $value;
  if ($type eq 'C') {
    $value =~ s/[ \0]+$//;
    return encode('UTF-8', decode('cp1252', $value));
  }
  if ($type eq 'N' || $type eq 'F') {
    return $value == int($value) && abs($value) < 1e15 ? sprintf('%d', $value) : sprintf('%.15g', $value);
  }
  if ($type eq 'D') {
    my $d = sprintf('%08d', $value);
    return substr($d, 6, 2) . '/' . substr($d, 4, 2) . '/' . substr($d, 0, 4);
  }
  return $value ? 'True' : 'False' if $type eq 'L';
  return $value eq '' ? '' : 'base64:' . encode_base64($value, '');  # M, B, G
}

sub open_xbase {
  my ($dbf) = @_;
  return XBase->new(name => $dbf) // die "XBase cannot open $dbf: " . XBase->errstr;
}

# Every record as XBase reads it, in the form of `orqdb dump --deleted`, header first.
sub xbase_rows {
  my ($dbf) = @_;
  my $table = open_xbase($dbf);
  my @types = $table->field_types;
  my @rows = (['', $table->field_names]);
  for my $n (0 .. $table->last_record) {
    my ($deleted, @values) = $table->get_record($n);
    defined $deleted or die "XBase cannot read record $n of $dbf: " . $table->errstr;
    push @rows, [$deleted ? '*' : '', map { dump_text($types[$_], $values[$_]) } 0 .. $#values];
  }
  $table->close;
  return \@rows;
}

sub dump_rows {
  my ($dbf) = @_;
  my ($code, $text) = orqdb('dump', $dbf, '--deleted');
  die "orqdb dump $dbf failed: $text" if $code;
  return parse_csv($text);
}

# Reads every tag of the table's MDX through XBase::Index and checks that each lists every
# live record once, in key order, under the record's own key, and that a seek finds keys.
sub verify_index {
  my ($dbf, $name) = @_;
  my $mdx = companion($dbf, 'mdx') or return;
  my $table = open_xbase($dbf);
  my (%value, %live);
  my @types = $table->field_types;
  for my $n (0 .. $table->last_record) {
    my ($deleted, @values) = $table->get_record($n);
    next if $deleted;
    $live{$n + 1} = 1;
    $value{$n + 1} = {map { ($table->field_names)[$_] => [$types[$_], $values[$_]] } 0 .. $#values};
  }
  $table->close;
  my $probe = XBase::Index->new($mdx) or return fail("$name: XBase::Index opens $mdx: " . XBase::Index->errstr);
  my @tags = $probe->tags;
  ok(@tags, "$name: index has tags");
  for my $tag (@tags) {
    my $index = XBase::Index->new($mdx, tag => $tag) or return fail("$name tag $tag: " . XBase::Index->errstr);
    $index->prepare_select;
    my @entries;
    while (my ($key, $recno) = $index->fetch) { push @entries, [$key, $recno]; }
    my @recnos = map { $_->[1] } @entries;
    is_deeply([sort { $a <=> $b } @recnos], [sort { $a <=> $b } keys %live], "$name tag $tag lists every live record once");
    # Tag names are the names of their columns.
    my ($type, undef) = @{$value{$recnos[0] // 0}{$tag} // ['C']};
    my @bad;
    for my $i (0 .. $#entries) {
      my ($key, $recno) = @{$entries[$i]};
      my $v = $value{$recno}{$tag}[1];
      if ($type eq 'C') {
        (my $k = $key) =~ s/ +$//;
        (my $want = $v // '') =~ s/ +$//;
        push @bad, "record $recno filed under '$k', holds '$want'" if $k ne $want;
      }
      next if !$i;
      my ($prevKey, $prevRecno) = @{$entries[$i - 1]};
      my $order = $type eq 'C' ? $prevKey cmp $key : ($value{$prevRecno}{$tag}[1] // 0) <=> ($v // 0);
      push @bad, "record $prevRecno before $recno out of order" if $order > 0 || ($order == 0 && $prevRecno > $recno);
    }
    is_deeply(\@bad, [], "$name tag $tag is in key order under the records' keys");
    next if $type ne 'C';  # XBase seeks numeric and date keys by Perl number, not by their bytes
    for my $entry (grep { defined } @entries[0, $#entries / 2, $#entries]) {
      $index->prepare_select_eq($entry->[0]);
      my ($found) = $index->fetch;
      is($found, $entry->[0], "$name tag $tag: seek finds key of record $entry->[1]");
    }
  }
}

# Everything the interoperability tests ask of a table: XBase reads the records orqdb dumps,
# the index reads right, and orqdb finds nothing wrong.
sub verify_table {
  my ($dbf, $when) = @_;
  (my $name = $dbf) =~ s{.*/}{};
  $name .= " ($when)" if $when;
  subtest $name => sub {
    is_deeply(xbase_rows($dbf), dump_rows($dbf), "$name: XBase reads what orqdb dumps");
    verify_index($dbf, $name);
    my ($code, $text) = orqdb('check', $dbf);
    is("$code $text", '0 ', "$name: orqdb check is clean");
  };
}

1;
