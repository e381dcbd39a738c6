#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "competition/screens/typed_start_list_screen.h"
#include "core/counted_ptr.h"
#include "frontend/front_end.h"

class CMLabel;
class CMListRowBase;
class CMIndividualStartList;
class CMSkiJumperPoolRow;
class CMParticipantRow;

// The ski jumpers of the season's individual competitions and
// their start order ("Individual Start List.xml" of the season folder). The
// available jumpers stand on the left, sorted by name and nation; the
// participants on the right in start order, reordered by dragging. Named
// start lists are loaded and saved from "Hovarin\Start Lists\Individual".
class CMParticipantsScreen
    : public CMTypedStartListScreen<CMSkiJumperPoolRow, CMParticipantRow, CMIndividualStartList>,
      public CMSkiJumperKeyListener
{
public:
    explicit CMParticipantsScreen(CMFrontEnd* frontEnd);
    ~CMParticipantsScreen() override;

    // The season folder of the front end's mode, with its "\".
    std::u16string GetSeasonFolder() const;
    const char16_t* GetStartListFileName() const override;

    void OnListChanged(CMFileList& list) override;
    void UpdateSkiJumper(const std::u16string& oldId, const std::u16string& newId) override;

    // The participants' ids in order.
    std::vector<std::u16string> GetParticipantIds() const;
    std::vector<std::u16string> GetAvailableIds() const;

    void OnEditAvailable(int32_t index);
    void OnEditParticipant(int32_t index);
    void OnNewSkiJumper(int32_t);

private:
    struct Identity
    {
        std::u16string name;
        std::u16string nation;
        std::u16string id;
    };
    static Identity Split(const std::u16string& id);
    static const std::u16string& RowId(const CMUiElement& row);
    std::u16string PlayerOf(const std::u16string& id) const;
    // The pool's row of a ski jumper id, showing `unreadCause` (why his file
    // cannot be read, empty when it reads).
    CMCountedPtr<CMSkiJumperPoolRow> MakePoolRow(const std::u16string& id,
                                                 const std::u16string& unreadCause) const;
    // The start list's row of a ski jumper id, at the start list's end.
    CMCountedPtr<CMParticipantRow> MakeStartRow(const std::u16string& id,
                                                const std::u16string& unreadCause) const;
    // Why the jumper's file cannot be read, for his row; empty when it reads.
    std::u16string FindUnreadCause(const std::u16string& id) const;
    // Opens the row's jumper in the editor; a file that cannot be read is
    // told and shown on the row instead.
    void EditRow(CMListRowBase& row);
    bool IsListed(const std::u16string& id) const;

    void RebuildPool() override;
    void LayOutPool() override;
    void ShowPlayers() override;
    void RefreshStartListFiles() const override;
    CMCountedPtr<CMParticipantRow> MakeStartRow(const CMSkiJumperPoolRow& from) const override;
    CMCountedPtr<CMSkiJumperPoolRow> MakePoolRow(const CMParticipantRow& from) const override;
    void AddListed(const CMStringList& list) override;
    void FillStartList(CMStringList& list) const override;
};
