// COrvnFileWriterTab: the CSV writer's fields separated by tabs.
#include "orvane/io/OrvnFileWriterTab.h"

COrvnFileWriterTab::COrvnFileWriterTab() = default;

COrvnFileWriterTab::~COrvnFileWriterTab() = default;

void COrvnFileWriterTab::SendToFile(const CString& text)
{
    static const std::string s_tab = "\t";
    SendField(s_tab, text.ToStdString());
}
