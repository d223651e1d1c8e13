// The program's command line: --help and --version, and nothing else of its
// own. Qt's standard options (-display, -platform, ...) are taken by the
// application object.
#pragma once

#include <QCoreApplication>

// Answers --help or --version, when asked, and ends the program with exit
// code 0. Needs no display: it runs before the window's application object
// exists. Returns when neither is asked for.
void AnswerHelpOrVersion(int& argc, char** argv);

// Checks what is left of the command line once the application object has
// taken Qt's options: --help-all is answered here (it lists Qt's options,
// which only that object knows), anything unknown ends the program with a
// message and exit code 1.
void CheckRemainingArguments(const QCoreApplication& application);
