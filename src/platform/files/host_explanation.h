#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zezirere::platform {

// Words for the Sysop's standard error: what a DOS name and the drive letters are on Linux. They
// look and never change anything: at most a file is opened for reading and closed again.

// "drive C: is /srv/bbs/c (ZEZIRERE_DRIVE_C)", one for every mapped drive, C: first; the
// default C: says that the variable is not set.
std::vector<std::string> DriveMapping();

// The Linux directory that a DOS directory name ("C:\WC\", or "" for the current directory)
// stands for, or a sentence saying that no directory stands for it.
std::string HostDirectoryOf(std::string_view dos_directory);

// Why a DOS file name does not open for reading, as Linux tells it: "/srv/bbs/c/WC/DATA/
// allusers.dat: No such file or directory", or which part of the name leads nowhere.
std::string WhyItDoesNotOpen(std::string_view dos_name);

// The current directory as Linux names it.
std::string HostCurrentDirectoryText();

}  // namespace zezirere::platform
