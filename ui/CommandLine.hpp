// The program's command line: --help, --help-all and --version, and nothing
// else of its own. Qt's standard options (-display, -platform, ...) are taken
// by the application object. Every message is in Traditional Chinese and names
// the program by its file name alone.
#pragma once

#include <QCoreApplication>

// Reads the command line before any display is opened. Answers --help or
// --version and ends the program with exit code 0; ends it with a message and
// exit code 1 on an option or argument that neither it nor Qt takes. Returns
// otherwise, with argv[0] cut to the program's file name, which is what Qt's
// own usage line (--help-all) shows.
void ReadCommandLine(int argc, char** argv);

// Once the application object has taken Qt's options: answers --help-all
// (it lists Qt's options, which only that object describes), and refuses
// anything left that Qt did not take after all, as ReadCommandLine does.
void CheckRemainingArguments(const QCoreApplication& application);
