#!/usr/bin/perl
# Stands in for ExifTool in stay-open mode where a test needs thousands of photos "written" without
# the CPU that real writes cost: every command is answered "1 image files updated" after a pause of
# NORVA_STANDIN_PAUSE_MS milliseconds (default 10). It writes nothing.
use strict;
use warnings;

$| = 1;
my $pause = ($ENV{NORVA_STANDIN_PAUSE_MS} // 10) / 1000;
my $closing = 0;
while (my $line = <STDIN>) {
    $line =~ s/\r?\n\z//;
    if ($closing) {
        exit 0 if lc($line) eq 'false';
        $closing = 0;
        next;
    }
    if ($line eq '-stay_open') {
        $closing = 1;
        next;
    }
    if ($line =~ /^-execute(\d*)$/) {
        select(undef, undef, undef, $pause) if $pause > 0;
        print "    1 image files updated\n{ready$1}\n";
    }
}
