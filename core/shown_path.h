#pragma once

#include <string>

class CMFileReader;

// Program paths keep "\" between folders; a person reads them as they are
// found on disk. Everything that puts a path into a message, a dialog or a
// line the player sees goes through here.

// A program path as a message shows it: "/" between folders, absolute, cut
// like any value shown in a message. An empty path stays empty.
std::u16string PathForMessage(const std::u16string& path);

// A name `reader` was asked for, as a message shows it: a file on disk as
// PathForMessage shows it; an archive entry, which is no path on disk, as it
// is.
std::u16string NameForMessage(const CMFileReader& reader, const std::u16string& name);

// A message without the documents folder in front of the paths it names, so
// that they read relative to it.
std::u16string WithoutDocumentsFolder(const std::u16string& message);
