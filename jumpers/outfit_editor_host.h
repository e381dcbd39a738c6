#pragma once

#include <cstdint>

class CMFileList;
class CMUiElement;

// What the outfit editor needs of the menu front end that shows it: the
// lists of part designs and saved outfits, a rescan of the saved outfits,
// and the element its dialogs and messages are added to.
class CMOutfitEditorHost
{
public:
    virtual ~CMOutfitEditorHost() = default;

    // The built-in designs of a part (CMOutfitPart 0 to 8): the folders below
    // "Data Files\Outfits\<kind>".
    virtual CMFileList* GetOutfitPartFiles(uint32_t part) = 0;
    // The user's own designs of a part, a watched list of the folders below
    // "Hovarin\Custom Outfits\<kind>".
    virtual CMFileList* GetCustomOutfitPartFiles(uint32_t part) = 0;
    // The saved outfits ("Hovarin\Outfits", extension "xml").
    virtual CMFileList* GetOutfitFiles() = 0;
    // The saved outfits are scanned again at the next update.
    virtual void RefreshOutfits() = 0;
    // The parent of the editor's modal dialogs and message boxes.
    virtual CMUiElement* GetDialogParent() = 0;
};
