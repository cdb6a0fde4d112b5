// Printing from the command line, without a window, through the same
// renderer and the same stored settings as the print dialog:
//   pelorin --pdf OUT.pdf [options] LAYOUT.sht
//   pelorin --print QUEUE [--copies N] [options] LAYOUT.sht
// options: --form IMAGE or --form FILE.pdf[:PAGE], --with-form,
//          --shift X,Y (mm, + right / down), --paper CODE, --landscape,
//          --profile NAME|none (a calibration profile by name, or none; a
//          queue without it is printed through its own profile, if any)
#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// True when the arguments ask for a command-line print (--pdf or --print,
// before or after the other options) or calibration (calibration_cli.h).
bool IsPrintCommand(int argc, char **argv);

// Runs it: 0 when the page was written or the queue took the job ("job N
// on QUEUE" on standard output), 1 when it could not be, 2 for wrong
// arguments, 3 when the queue took the job but holds it (stopped or
// holding new jobs: "job N is waiting: queue Q is stopped (paused)" on
// standard output), 4 when the queue accepts no jobs and 5 when the print
// server does not answer (nothing sent for either); one line on standard
// error for each failure. Makes its own (window-less) application object.
int RunPrintCli(int argc, char **argv);

// The work itself, once an application object exists; `settingsPath`
// empty uses the user's own settings.
int PrintFromArguments(const QStringList &args, QTextStream &out, QTextStream &err, const QString &settingsPath = {});
