#!/usr/bin/perl
# fbquery.pl DATABASE SQL: runs one query on a Firebird database file (embedded,
# as SYSDBA) and prints each row as tab-separated fields, "n" for NULL or "v"
# and the hex of the value's bytes, so that any text or blob comes through.
use strict;
use warnings;
use DBI;

my ($database, $sql) = @ARGV;
die "usage: fbquery.pl DATABASE SQL\n" unless defined $sql;
my $dbh = DBI->connect("dbi:Firebird:db=$database;ib_charset=UTF8", "SYSDBA", "",
                       {RaiseError => 1, PrintError => 0, AutoCommit => 1, LongReadLen => 1 << 30});
my $sth = $dbh->prepare($sql);
$sth->execute;
while (my $row = $sth->fetchrow_arrayref) {
    print join("\t", map { defined $_ ? "v" . unpack("H*", $_) : "n" } @$row), "\n";
}
$dbh->disconnect;
