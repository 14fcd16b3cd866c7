# Prints every record of a table that is not deleted, as Perl's XBase module
# reads it: one line per record, each field's value in hex, tab-separated
# (the first column the record number). usage: perl dump_dbf.pl FILE.DBF
use strict;
use warnings;
use XBase;
my $table = XBase->new(name => $ARGV[0], ignorememo => 0) or die XBase->errstr;
for my $i (0 .. $table->last_record) {
  my ($deleted, @values) = $table->get_record($i);
  next if !defined $deleted || $deleted;
  print join("\t", $i + 1, map { defined $_ ? unpack("H*", $_) : "" } @values), "\n";
}
