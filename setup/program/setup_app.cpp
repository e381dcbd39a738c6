#include "setup/program/setup_app.h"

#include <new>

#include "core/exception.h"
#include "core/instance_guard.h"
#include "core/text_conversion.h"
#include "platform/gtk/message_box.h"
#include "setup/program/setup_window.h"

namespace setup
{
namespace
{

const char kSetupName[] = "Hovarin Setup";

// The system's lists; messages go into error boxes above the dialog once it
// exists.
class CMSystemSources : public CMSetupSources
{
public:
    void ShowMessage(const std::string& text) override
    {
        platform::gtk::ShowErrorBox(kSetupName, text, m_owner);
    }
    void SetOwner(const platform::gtk::Dialog* owner) { m_owner = owner; }

private:
    const platform::gtk::Dialog* m_owner = nullptr;
};

int RunDialog(const std::string& language, CMInstanceGuard& guard)
{
    CMSystemSources sources;
    CMSetupDialog model(sources);
    model.SetPreselectedLanguage(language);
    // The lists come first: the displays are listed through SDL, which must
    // have stopped before GTK starts.
    if (!model.OnInitDialog())
        return 1;
    if (!platform::gtk::Init())
    {
        sources.ShowMessage("Could not open the display.");
        return 1;
    }
    CMSetupWindow window(model, [&guard] { return guard.GetLock().TakeActivationRequests(); });
    sources.SetOwner(&window.GetDialog());
    window.Run();
    return 0;
}

} // namespace

int RunSetup(const std::string& language)
{
    // Unlike the game, a lock that cannot be made lets this copy run alone.
    CMInstanceGuard guard(kSetupName);
    if (guard.IsAlreadyRunning())
    {
        // Nobody answering (the first copy is ending) ends this one as well.
        ActivateRunningInstance(kSetupName);
        return 0;
    }
    std::string failure;
    try
    {
        return RunDialog(language, guard);
    }
    catch (const CMException& error)
    {
        failure = WideToUtf8(error.GetMessage());
    }
    catch (const std::bad_alloc&)
    {
        failure = "Out of memory.";
    }
    catch (...)
    {
        failure = "Unexpected internal error!";
    }
    platform::gtk::ShowErrorBox(kSetupName, failure, nullptr);
    return 1;
}

} // namespace setup
