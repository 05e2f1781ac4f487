#pragma once

#include <QString>

// The home folder holds what the original kept beside the program: data/cosale.db, the print
// templates, the Temp folder for page files, and the optional pictures.

// --home DIR when given, else $XDG_DATA_HOME/cosale (~/.local/share/cosale).
QString DefaultHomeFolder();

// Creates the home and its data folder where missing and checks that it can be written and that
// data/cosale.db, when there, is a file. Returns the absolute path. Throws AppError with a clear
// message otherwise. Nothing else is written: the database must be accepted first.
QString PrepareHomeFolder(const QString& home);

// Once the home's database is accepted: the Temp folder and the files of the registered
// installers. Throws AppError when Temp cannot be made or written.
void FurnishHomeFolder(const QString& home);

QString DatabaseFile(const QString& home);
QString TempFolder(const QString& home);

// Files a home is given once and never overwritten (the print templates). Subsystems that own
// such files register an installer at start-up; FurnishHomeFolder runs them all.
using HomeInstaller = void (*)(const QString& home);
void RegisterHomeInstaller(HomeInstaller installer);
