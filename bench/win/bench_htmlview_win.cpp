// The HTML view's paint under Wine: a full paint of 60 rows of an article through WM_PRINTCLIENT
// against the same text runs drawn by plain DrawTextW in the same fonts without any model, and a
// 1 MiB page from LoadHtml to its first paint.
#include "bench/article_page.h"
#include "bench/win/bench_win.h"
#include "htmlview/WebViewLite.h"
#include "platform/forms/forms.h"
#include "platform/text.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

class THtmlViewBenchForm : public TForm {
public:
    using TForm::TForm;
    std::string ClassName() const override { return "THtmlViewBenchForm"; }
};

// A run as the view draws it: its text, its place and its style.
struct TRun {
    std::wstring Text;
    RECT Rect;
    bool Bold, Underline;
    COLORREF Color;
};

// The runs of the visible copy of the last paint, as the view placed them.
std::vector<TRun> VisibleRuns(TInnerPanel& surface) {
    std::vector<TRun> runs;
    const TWVPars& copy = surface.VisibleCopy();
    const int lh = surface.LineHeight();
    for (int row = 0; row < copy.LineCount(); ++row) {
        const TWVLine& line = *copy.GetLine(row);
        for (const auto& b : line.Blocks) {
            // The rows start 2 pixels below the top: with a line height of 18, row 3 covers 56 to
            // 74.
            const int y = 2 + row * lh;
            // A link counts as underlined even if its block is not, and a block without a colour
            // of its own is drawn in black.
            runs.push_back({Utf8ToWide(b->Text),
                            {b->X, y, b->X + b->Width, y + lh},
                            b->Bold,
                            b->Underline || !b->Link.empty(),
                            COLORREF(b->Color == clNone ? 0 : b->Color)});
        }
    }
    return runs;
}

// 10 points at 96 dots per inch: MulDiv gives 13, and the minus sign asks for the height of the
// characters, not of the cell. The caller owns the font and must delete it.
HFONT VerdanaFont(bool bold, bool underline) {
    LOGFONTW font{};
    font.lfHeight = -MulDiv(10, 96, 72);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfUnderline = underline;
    font.lfQuality = CLEARTYPE_NATURAL_QUALITY;
    wcscpy(font.lfFaceName, L"Verdana");
    return CreateFontIndirectW(&font);
}

} // namespace

void RunHtmlViewBench(int repetitions) {
    THtmlViewBenchForm* form = CreateForm<THtmlViewBenchForm>(nullptr);
    auto* view = new TWebViewLite(form);
    view->SetParent(form);
    view->SetAlign(TAlign::alClient);
    form->Show();
    Pump();
    TInnerPanel& surface = *view->Surface();
    const int rows = 60;
    // Sized from the view's own line height, so that about 60 rows fit; the 60 extra pixels leave
    // room around them.
    form->SetBounds(20, 20, 900, rows * surface.LineHeight() + 60);
    view->LoadHtml(ArticlePage(256 << 10), "", "");
    Pump();
    // VisibleRuns reads the copy left by the last paint, so the page has to be painted once before
    // the runs are taken.
    PaintNow(form->Handle());
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    // Made from the screen's context, not the memory one: a new memory context holds a monochrome
    // bitmap, and a bitmap compatible with it would be monochrome too.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 900, rows * surface.LineHeight() + 60);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    const int paints = 20;
    std::vector<double> own, plain;
    const std::vector<TRun> runs = VisibleRuns(surface);
    // Indexed by bold, then underline, so a run's two flags pick its font: fonts[1][0] is bold
    // without underline.
    HFONT fonts[2][2] = {{VerdanaFont(false, false), VerdanaFont(false, true)},
                         {VerdanaFont(true, false), VerdanaFont(true, true)}};
    for (int r = 0; r < repetitions; ++r) {
        // SendMessageW returns only when the paint is done, so the lambda times whole paints.
        // Twenty in one sample, divided by 20 afterwards, even out the small differences between
        // them.
        own.push_back(Milliseconds([&] {
                          for (int i = 0; i < paints; ++i)
                              SendMessageW(surface.Handle(), WM_PRINTCLIENT, WPARAM(memory),
                                           PRF_CLIENT);
                      }) /
                      paints);
        plain.push_back(Milliseconds([&] {
                            for (int i = 0; i < paints; ++i) {
                                // The background is cleared on every pass, so that the plain side
                                // also draws a full picture, not just the text.
                                RECT all{0, 0, 900, rows * surface.LineHeight() + 60};
                                FillRect(memory, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
                                for (const TRun& run : runs) {
                                    SelectObject(memory, fonts[run.Bold][run.Underline]);
                                    SetTextColor(memory, run.Color);
                                    // DrawTextW takes a rectangle it may write to, while the runs
                                    // are const and used again on each pass; hence the copy.
                                    RECT rect = run.Rect;
                                    DrawTextW(memory, run.Text.c_str(), -1, &rect,
                                              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
                                }
                            }
                        }) /
                        paints);
    }
    const double m = Median(own), n = Median(plain);
    std::printf("BM_HtmlViewPaint_Own        %9.3f ms  (%d rows, %zu runs, median of %d)\n", m,
                surface.VisibleCount(), runs.size(), repetitions);
    std::printf("BM_HtmlViewPaint_DrawText   %9.3f ms  (the same runs, no model)\n", n);
    std::printf("Own / DrawText              %9.3f\n", m / n);
    // A GDI object must not be deleted while it is selected. The old bitmap goes back first, and
    // the context goes before the fonts, as the last one used is still selected in it.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    for (auto& pair : fonts)
        for (HFONT f : pair)
            DeleteObject(f);

    // The text is made before the timing starts, so the samples hold only loading and painting.
    // The size printed is the page's real length, which need not be exactly 1 048 576 bytes.
    const std::string page = ArticlePage(1 << 20);
    std::vector<double> loads;
    // Every repetition loads into the same view, so each load after the first also replaces the
    // page before it.
    for (int r = 0; r < repetitions; ++r)
        loads.push_back(Milliseconds([&] {
            view->LoadHtml(page, "", "");
            PaintNow(form->Handle());
        }));
    std::printf("BM_HtmlViewLoad_1MiB        %9.2f ms  (%zu bytes to the first paint, median of "
                "%d)\n",
                Median(loads), page.size(), repetitions);
    Free(form);
    Pump();
}
