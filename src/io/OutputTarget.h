// OutputTarget: the files results are appended to. A target may be a
// regular file (existing or to be made, also through a symbolic link, even
// one whose target does not exist yet) or a character device such as
// /dev/null or a terminal; named pipes, sockets, folders and block devices
// are refused, since appending to them loses or mixes up the results.
// CheckAppendTarget tests before a run exactly what OpenForAppend needs
// during it: opening for writing with every write at the end.
#ifndef FEROLITH_IO_OUTPUTTARGET_H
#define FEROLITH_IO_OUTPUTTARGET_H

#include <cstdio>
#include <string>

// Throws with a message naming path when it can't be appended to. Leaves
// no file behind that was not there before, and changes none.
void CheckAppendTarget(const std::string& path);

// Opens path for appending (write-only; made when missing, with mode 0666
// less the umask). The caller closes the stream. Throws with a message
// naming path when it can't be opened or is not a regular file or a
// character device.
FILE* OpenForAppend(const std::string& path);

#endif
