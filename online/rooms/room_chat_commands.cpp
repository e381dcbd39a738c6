// The lines the player types in a room: public chat, or a command.

#include "core/text_conversion.h"
#include "online/chat_panel.h"
#include "online/rooms/online_player.h"
#include "online/rooms/online_room_model.h"

// A command is the text between the slash and the first space; what follows, up to the line's end,
// is its argument, so a name with spaces stays whole: "/ignore Red Fox" gives "ignore" and "Red
// Fox". Commands are matched exactly, capitals included.
void CMOnlineRoomModel::HandleChatLine(const std::u16string& line)
{
    // The test for an empty line comes first, so line[0] is read only when there is one.
    if (line.empty() || line[0] != u'/')
    {
        if (IsChatEnabled())
            Send(u"SAY PUBLIC\n" + line + u"\n");
        else
            Notice(u"CHAT042");
        return;
    }
    CMTokenizer tokens(line.substr(1));
    const std::u16string command = tokens.Next(u" ");
    if (command == u"help")
    {
        static const std::pair<const char16_t*, const char16_t*> kHelp[] = {
            {u"help", u"CHAT018"},   {u"msg", u"CHAT019"},      {u"me", u"CHAT020"},
            {u"who", u"CHAT037"},    {u"ignore", u"CHAT021"},   {u"unignore", u"CHAT022"},
            {u"kick", u"CHAT023"},   {u"unkick", u"CHAT024"},   {u"friend", u"CHAT026"},
            {u"unfriend", u"CHAT027"}, {u"chat", u"CHAT039"}};
        const std::u16string word = tokens.Next(u" ");
        if (word.empty())
        {
            Notice(u"CHAT017");
            Notice(u"CHAT018");
            return;
        }
        for (const auto& [topic, key] : kHelp)
        {
            if (word == topic)
            {
                Notice(key);
                return;
            }
        }
        Notice(u"CHAT025");
        return;
    }
    const std::u16string argument = tokens.Next(u"\n");
    if (command == u"ignore")
    {
        // Tested before presence, so a name already ignored is reported as such even when its
        // player has left.
        if (m_ignored.count(argument) != 0)
        {
            Notice(u"CHAT012", argument);
            return;
        }
        CMOnlinePlayer* player = FindPresentPlayer(argument);
        if (player == nullptr)
            Notice(u"CHAT009", argument);
        else if (player->IsLocal())
            Notice(u"CHAT011");
        else
        {
            m_ignored.insert(argument);
            Send(u"IGNORE\n" + argument + u"\n");
            Notice(u"CHAT010", argument);
        }
    }
    else if (command == u"unignore")
    {
        // No presence is asked for here: a player who has left can still be taken off the list.
        if (m_ignored.erase(argument) != 0)
        {
            Send(u"UNIGNORE\n" + argument + u"\n");
            Notice(u"CHAT013", argument);
        }
        else
        {
            Notice(u"CHAT014", argument);
        }
    }
    else if (command == u"kick")
    {
        if (FindPresentPlayer(argument) == nullptr)
            Notice(u"CHAT009", argument);
        else if (m_kickVotes.insert(argument).second)
            Send(u"KICK\n" + argument + u"\n");
        else
            Notice(u"CHAT015", argument);
    }
    else if (command == u"unkick")
    {
        if (m_kickVotes.erase(argument) != 0)
            Send(u"UNKICK\n" + argument + u"\n");
        else
            Notice(u"CHAT016", argument);
    }
    else if (command == u"friend")
    {
        // The name is not added here: m_friends takes it when the server's ADD FRIEND RESULT says
        // yes.
        if (m_friends.count(argument) == 0)
            Send(u"ADD FRIEND\n" + argument + u"\n");
        else
            Notice(u"CHAT030", argument);
    }
    else if (command == u"unfriend")
    {
        // Removal, unlike adding, takes effect at once and does not wait for an answer.
        if (m_friends.erase(argument) == 0)
        {
            Notice(u"CHAT031", argument);
            return;
        }
        if (CMOnlinePlayer* player = FindOnlinePlayer(argument))
        {
            player->SetFriend(false);
            RefreshStateScreen();
        }
        Send(u"REMOVE FRIEND\n" + argument + u"\n");
        Notice(u"CHAT029", argument);
    }
    else if (command == u"msg")
    {
        // The matched name is taken as the start of the argument, and one separator after it is
        // skipped: for "Red Fox hi" and the name "Red Fox" (7 characters) the text starts at 8,
        // "hi". With nothing after the name the text is empty, and substr is not called past the
        // end.
        const std::u16string name = MatchPlayerName(argument);
        const std::u16string text = argument.size() > name.size() ? argument.substr(name.size() + 1) : u"";
        if (name.empty() || FindPresentPlayer(name) == nullptr)
        {
            Notice(u"CHAT009B");
            return;
        }
        Send(u"SAY PRIVATE\n" + name + u"\n" + text);
        // The input line is filled again, so the next line typed goes to the same player.
        View().SetChatInputLine(u"/msg " + name + u" ");
    }
    else if (command == u"me")
    {
        // Counts as public chat and needs the chat on; /msg does not.
        if (IsChatEnabled())
            Send(u"ME\n" + argument + u"\n");
        else
            Notice(u"CHAT042");
    }
    else if (command == u"who")
    {
        // Answered from the room's own list without asking the server; players marked absent are
        // passed over.
        std::u16string list;
        ForEachPlayer([&](CMOnlinePlayer& player) {
            if (!player.IsPresent())
                return;
            if (!list.empty())
                list += u", ";
            list += player.GetName();
        });
        View().AddChatText(Text(u"CHAT038") + u" " + list, 0x00FF00u);
    }
    else if (command == u"chat")
    {
        if (argument == u"on")
        {
            // The switch is set here first and the server is told afterwards; its answer is not
            // waited for.
            SetChatEnabled(true);
            Notice(u"CHAT040");
            Send(u"CHAT ON\n");
        }
        else if (argument == u"off")
        {
            SetChatEnabled(false);
            Notice(u"CHAT041");
            Send(u"CHAT OFF\n");
        }
        else
        {
            Notice(u"CHAT025");
        }
    }
    else
    {
        Notice(u"CHAT025");
    }
}
