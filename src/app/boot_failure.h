#pragma once
// Why the boot script did not load, in one line for standard error: the
// fixed start-up message alone leaves a new user guessing.
#include <string>

namespace corvane {

class CFileFactory;
class CPackArchiveTable;

// gameFolder: the absolute game folder; boot: the script system.ini names.
// archiveNamed: the root archive was given on the command line, so saying
// that it is unreadable helps.
std::string DescribeBootFailure(const std::string& gameFolder, const std::string& boot, CFileFactory& files,
                                CPackArchiveTable& archives, bool archiveNamed);

}  // namespace corvane
