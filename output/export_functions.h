// The output runs of the exports: the writers of exports/ given the job's
// collection, options and progress, and a sink over the job's stream; the
// Cooklang run writes a file per recipe into the folder of the run
// instead, each file with the safety of an output file.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "exports/export_run.h"
#include "output/output_functions.h"
#include "output/output_stream.h"

bool writeHtmlOutput(OutputJob& job);
bool writeJsonLdOutput(OutputJob& job);
bool writeMealMasterOutput(OutputJob& job);
// Makes the folder (OutputRunOptions::folder) when it is not there and
// refuses one that holds the collection file; each file is written beside
// its name and put in its place when it is complete.  A failure is told to
// the job's progress and ends the run (false).
bool writeCooklangOutput(OutputJob& job);

// The options of an export run of the job.
ExportOptions exportOptions(const OutputJob& job);

// The meanings of the codes (argument 3 of a .RH line) in the order of
// their letters, as the code table shows them ("main dish"); a letter
// that is no code as itself.
std::vector<std::string> codeCategories(std::string_view codes);

// Why the folder cannot take the files of a run that must not write over
// `files` (the collection and the files it was made from): it cannot be
// made or opened, it is no folder, or it holds one of them under any name;
// "" when it can (made, with the folders on its way, if it was not there).
std::string prepareExportFolder(
    const std::string& folder,
    const std::vector<OutputStream::FileIdentity>& files);
