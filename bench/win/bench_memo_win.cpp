// The log memo filled while it is shown: lines appended one at a time into a visible memo, until
// its first paint after them (the scroll bars and the visible lines), for two sizes.
#include "bench/win/bench_win.h"
#include "controls/VzLogMemo.h"
#include "platform/forms/forms.h"

#include <cstdio>
#include <string>

namespace {

class TMemoBenchForm : public TForm {
public:
    using TForm::TForm;
    std::string ClassName() const override { return "TMemoBenchForm"; }
};

double AppendAndPaint(int lines) {
    TMemoBenchForm* form = CreateForm<TMemoBenchForm>(nullptr);
    form->SetBounds(20, 20, 700, 500);
    auto* memo = new TVzLogMemo(form);
    memo->SetParent(form);
    memo->SetAlign(TAlign::alClient);
    memo->aaa_HighlightLog = true;
    memo->Loaded();
    form->Show();
    Pump();
    const double ms = Milliseconds([&] {
        for (int i = 0; i < lines; ++i)
            memo->AddLine((i % 3 == 0 ? "> request " : "< answer ") + std::to_string(i) +
                          " with a few more words to make the line forty to eighty long");
        PaintNow(form->Handle());
    });
    Free(form);
    Pump();
    return ms;
}

} // namespace

void RunLogMemoBench(int lines, int repetitions) {
    for (const int n : {lines, 10 * lines}) {
        std::vector<double> runs;
        for (int r = 0; r < repetitions; ++r)
            runs.push_back(AppendAndPaint(n));
        std::printf("BM_LogMemoAppendWin_%-7s %9.2f ms  (%d lines, median of %d)\n",
                    n == lines ? "10k" : "100k", Median(runs), n, repetitions);
    }
}
