#pragma once

struct CMFrontEndParts;

// Adds the hill record screens and the reading of the global
// hill records file to the front end's parts.
void AddRecordScreens(CMFrontEndParts& parts);
