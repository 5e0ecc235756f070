// The front door of the host build: command-line arguments that begin with "--", a form
// DOS never had, so never a switch cluster. "--help" shows the help screen, "--version"
// writes one line with the program's name and version, "--" ends the switches (every
// later argument is a file specification, whatever its first character), and any other
// "--word" is refused with exit code 2.
#pragma once

// Before the run: refuses the first unknown "--word" with a message on standard error,
// or answers "--version"; either ends the program. Returns when the run may start.
// Arguments after "--" are not looked at.
void front_door_check(int argc, char** argv);
// The arguments into settings and lists, in order, each as one token (escaped like every
// outside text).
void front_door_parse(int argc, char** argv);
