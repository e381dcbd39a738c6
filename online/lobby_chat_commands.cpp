/*
 * Turns a line typed in the lobby chat into a message to the server, a change of the local lists
 * or a notice. HandleChatLine splits off the command word and gives the rest to the matching
 * branch or method. Commands about a person check m_friends, m_ignored or the people present
 * first, so a request that cannot apply ends in a notice and sends nothing. Those lists are shared
 * with the code that handles the server's messages.
 */
#include "online/lobby_screen.h"

#include "online/chat_panel.h"
#include "online/lobby_rows.h"

namespace
{

// The text up to the first blank.
std::u16string FirstWord(const std::u16string& text)
{
    // Without a blank, find gives npos and the whole text is returned.
    return text.substr(0, text.find(u' '));
}

} // namespace

void CMLobbyScreen::HandleChatLine(const std::u16string& line)
{
    if (line.empty() || line[0] != u'/')
    {
        if (IsChatEnabled())
            Send(u"SAY PUBLIC\n" + line + u"\n");
        else
            Notice(u"CHAT042");
        return;
    }
    const size_t blank = line.find(u' ');
    // For "/msg Ann hi" the blank is at 4, so the command is the 3 characters from 1, "msg", and
    // the argument is "Ann hi".
    const std::u16string command = line.substr(1, blank == std::u16string::npos ? std::u16string::npos : blank - 1);
    const std::u16string argument = blank == std::u16string::npos ? std::u16string() : line.substr(blank + 1);
    if (command == u"ignore")
    {
        IgnoreCommand(argument);
    }
    else if (command == u"unignore")
    {
        UnignoreCommand(argument);
    }
    else if (command == u"friend")
    {
        // No row is added here: the friend is listed when the server answers with ADD FRIEND
        // RESULT.
        if (m_friends.count(argument) != 0)
            Notice(u"CHAT030", argument);
        else
            Send(u"ADD FRIEND\n" + argument + u"\n");
    }
    else if (command == u"unfriend")
    {
        if (m_friends.count(argument) == 0)
        {
            Notice(u"CHAT031", argument);
            return;
        }
        RemoveFriend(argument);
        Notice(u"CHAT029", argument);
    }
    else if (command == u"msg")
    {
        MessageCommand(argument);
    }
    else if (command == u"me")
    {
        if (IsChatEnabled())
            Send(u"ME\n" + argument + u"\n");
        else
            Notice(u"CHAT042");
    }
    else if (command == u"who")
    {
        std::u16string names;
        for (const auto& [name, chatter] : m_chatters)
        {
            if (!names.empty())
                names += u", ";
            names += name;
        }
        m_chat->AddText(Text(u"CHAT038") + u" " + names, kGreen);
    }
    else if (command == u"chat")
    {
        const std::u16string word = FirstWord(argument);
        if (word == u"on" || word == u"off")
        {
            const bool on = word == u"on";
            SetChatEnabled(on);
            Notice(on ? u"CHAT040" : u"CHAT041");
            Send(on ? u"CHAT ON\n" : u"CHAT OFF\n");
        }
        else
        {
            Notice(u"CHAT025");
        }
    }
    else if (command == u"help")
    {
        HelpCommand(FirstWord(argument));
    }
    else
    {
        Notice(u"CHAT025");
    }
}

// The first test that fits decides, so a name already ignored gets CHAT012 even if that person has
// left.
void CMLobbyScreen::IgnoreCommand(const std::u16string& name)
{
    if (IsIgnored(name))
        Notice(u"CHAT012", name);
    else if (m_chatters.count(name) == 0)
        Notice(u"CHAT009", name);
    else if (name == LoginName())
        Notice(u"CHAT011");
    else
    {
        // Bounded like the lists: names come from the people present.
        if (m_ignored.size() < kMaxEntries)
            m_ignored.insert(name);
        Send(u"IGNORE\n" + name + u"\n");
        Notice(u"CHAT010", name);
    }
}

// Presence is not asked for, so someone who has left can still be unignored.
void CMLobbyScreen::UnignoreCommand(const std::u16string& name)
{
    if (!IsIgnored(name))
    {
        Notice(u"CHAT014", name);
        return;
    }
    m_ignored.erase(name);
    Send(u"UNIGNORE\n" + name + u"\n");
    Notice(u"CHAT013", name);
}

void CMLobbyScreen::MessageCommand(const std::u16string& argument)
{
    const std::u16string name = FindChatterPrefix(argument);
    if (name.empty())
    {
        Notice(u"CHAT009B");
        return;
    }
    // With the name "Ann" and the argument "Ann hi" the text starts at 4, past the blank. For the
    // name alone, substr would start beyond the end and throw, so the text is left empty.
    const std::u16string text = argument.size() > name.size() ? argument.substr(name.size() + 1) : std::u16string();
    Send(u"SAY PRIVATE\n" + name + u"\n" + text);
    // Leaves the input line ready for another message to the same person.
    m_chat->SetInputLine(u"/msg " + name + u" ");
}

void CMLobbyScreen::HelpCommand(const std::u16string& topic)
{
    static const struct
    {
        const char16_t* topic;
        const char16_t* key;
    } kTopics[] = {{u"help", u"CHAT018"},     {u"msg", u"CHAT019"},       {u"me", u"CHAT020"},
                   {u"who", u"CHAT037"},      {u"ignore", u"CHAT021"},    {u"unignore", u"CHAT022"},
                   {u"friend", u"CHAT026"},   {u"unfriend", u"CHAT027"},  {u"chat", u"CHAT039"}};
    if (topic.empty())
    {
        Notice(u"CHAT017B");
        Notice(u"CHAT018");
        return;
    }
    for (const auto& entry : kTopics)
    {
        if (topic == entry.topic)
        {
            Notice(entry.key);
            return;
        }
    }
    Notice(u"CHAT025");
}
