# Slows every photo that this ExifTool writes by 0.3 s, for tests that act while a copy runs.
package Image::ExifTool;
BEGIN { require 'Image/ExifTool/Writer.pl'; }
{
    no warnings;
    my $write = \&Image::ExifTool::WriteInfo;
    *Image::ExifTool::WriteInfo = sub ($$;$$) { select(undef, undef, undef, 0.3); return $write->(@_); };
}
1;
