#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/counted_ptr.h"
#include "core/file_list.h"
#include "records/hill_records_query_panel.h"
#include "records/record_replies.h"

class CMListView;
class CMPlayerHillRecordRow;
class CMTextButton;
class CMVerticalScrollBar;

// One record of a player as the statistics server sends it.
class CMPlayerHillRecord
{
public:
    virtual ~CMPlayerHillRecord() = default;

    std::u16string hillKey;
    std::u16string date;
    // The sent length followed by " m".
    std::u16string lengthText;
    uint32_t replayId = 0;
};

using CMPlayerHillRecordMap = std::map<std::u16string, CMCountedPtr<CMPlayerHillRecord>>;

// The records of a reply by hill key; a key sent twice keeps its first record.
CMPlayerHillRecordMap MakePlayerHillRecordMap(const std::vector<CMPlayerReplyLine>& lines);

// The records of one player, fetched with "/download-player/":
// one row per installed hill the server sent a record for.
class CMPlayerHillRecordsScreen : public CMHillRecordsQueryPanel, public CMFileListListener
{
public:
    explicit CMPlayerHillRecordsScreen(CMFrontEnd* frontEnd);
    ~CMPlayerHillRecordsScreen() override;

    void SetRequestedName(const std::u16string& name) { m_requestedName = name; }
    const std::u16string& GetRequestedName() const { return m_requestedName; }
    const std::u16string& GetShownName() const { return m_shownName; }
    void Refresh() override;
    void ApplyFilterText() override;
    void OnPlayerReply(uint32_t status, const uint8_t* body, uint32_t length, CMHillRecordsQueryPanel* requester);
    void OnPushed() override;
    void OnPopped(PopArgument argument) override;
    void OnListChanged(CMFileList& list) override;
    void Fill();

    const std::vector<CMCountedPtr<CMPlayerHillRecordRow>>& GetRows() const { return m_rows; }
    const CMPlayerHillRecordMap& GetRecords() const { return m_records; }

private:
    std::vector<CMCountedPtr<CMLabel>> m_headers;
    std::vector<CMCountedPtr<CMPlayerHillRecordRow>> m_rows;
    std::u16string m_requestedName;
    std::u16string m_shownName;
    CMPlayerHillRecordMap m_records;
};
