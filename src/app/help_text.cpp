/*
 * Builds the text printed instead of starting a game. It holds the usage and option table, the
 * version line from the CORVANE_VERSION macro that the build must define, and the choice between
 * the two from parsed arguments.
 */
#include "app/help_text.h"

#ifndef CORVANE_VERSION
#error "CORVANE_VERSION comes from the CMake project version"
#endif

namespace corvane {

// Kept in step with the README's "Command line" table; a test compares them.
std::string HelpText() {
  return "usage: corvane [OPTIONS] [GAME_FOLDER]\n"
         "\n"
         "Options begin with - or /; an option takes the next token as its value unless\n"
         "that token is an option. A token that begins with / and holds another / is an\n"
         "absolute path, not an option. -h, --help and --version take no value.\n"
         "\n"
         "  -game DIR        the game folder (default: the executable's folder); the\n"
         "                   first positional argument names it too\n"
         "  -headless        no window and no audio device; frame n reads the clock\n"
         "                   start + floor(n x 1000 / 60) ms, without sleeping (the\n"
         "                   same as -window headless)\n"
         "  -window NAME     the window driver: sdl (the default) or headless (with the\n"
         "                   fixed clock of -headless); wins over -headless and WINDOW\n"
         "  -frames N        end after N frames with the normal shutdown (saves included)\n"
         "  -input FILE      scripted input, one event per line: FRAME ACTION ARGS with\n"
         "                   click X Y, rclick X Y, move X Y, down KEY, up KEY, key KEY,\n"
         "                   wheel N, text UTF8TEXT, compose UTF8TEXT, candidates A B\n"
         "                   [C] D; KEY is a Windows virtual-key number or a name\n"
         "                   (RETURN, ESCAPE, SPACE, BACK, TAB, HOME, END, DELETE,\n"
         "                   CONTROL, SHIFT, F5, UP, DOWN, LEFT, RIGHT, A-Z...)\n"
         "  -shot N:FILE[,N:FILE...]\n"
         "                   write the picture of frame N (what the window shows,\n"
         "                   letterbox bars included) as PNG\n"
         "  -dumpvars FILE   at exit, every variable as name=value lines in UTF-8,\n"
         "                   sorted, \\ written \\\\ and a line end \\n\n"
         "  -log FILE        also write log lines to FILE (UTF-8); the file is started\n"
         "                   empty each run, so keep several runs by giving each its own\n"
         "                   file\n"
         "  -wav FILE        headless runs: write all the sound mixed from the first frame\n"
         "                   to the end as a RIFF WAVE file, 16-bit stereo at 44100 Hz\n"
         "                   (or AUDIO_RATE of system.ini); a run without sound gives\n"
         "                   silence of its length\n"
         "  -savedir DIR     use DIR as the save folder\n"
         "  -archive FILE    the archive to look up every name missing on disk (default:\n"
         "                   <program>.pfs or root.pfs in the game folder); a Windows\n"
         "                   executable with an archive appended works too\n"
         "  -pfskey HEX      the 40-hex-digit key of \"pf3\" archives (also\n"
         "                   CORVANE_PFS_KEY; the default key is built in)\n"
         "  -renderer NAME   the renderer: gl, software or null; wins over -fsr and\n"
         "                   RENDERER in system.ini; a renderer that cannot start falls\n"
         "                   back to software\n"
         "  -fsr             force the software renderer (the same as -renderer software)\n"
         "  -h, --help       print this help and exit\n"
         "  --version        print the version and exit\n"
         "\n"
         "Relative files and folders are taken from the folder the program was started in.\n"
         "Exit status 0 after a normal end; non-zero after a start-up failure, with the\n"
         "message on standard error.\n";
}

// CORVANE_VERSION must be a string that std::string's operator+ accepts; the #error above stops a
// build that lacks it.
std::string VersionText() { return std::string("corvane ") + CORVANE_VERSION + "\n"; }

// Keys are option names without their first character, so "-h" is stored as "h" and "--help" as
// "-help". count is used because these options always hold "". Help is tested first, so it wins
// when both are given.
std::string RequestedInformation(const ArgumentMap& args) {
  if (args.count("h") || args.count("-help")) return HelpText();
  if (args.count("-version")) return VersionText();
  return {};
}

}  // namespace corvane
