// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/form1.h"
#include "ui/qtext.h"

#include "ui/picture/picturedialog.h"

#include "app/font/dataplaces.h"
#include "app/window/formlayout.h"
#include "glyph/text/textunits.h"
#include "ui/export/exportdialog.h"
#include "ui/tray/trayicon.h"
#include "ui/window/appicon.h"
#include "ui/window/inputface.h"
#include "ui/window/outputbox.h"
#include "ui/window/previewpanel.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <qdrawutil.h>

#include <limits>
#include <optional>
#include <utility>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// Start-up texts at least this long are put into the input box in two steps.
constexpr qsizetype kHeldInput = 4096;
// How many characters of its end the input box holds meanwhile.
constexpr qsizetype kInputTail = 192;

// Ideographs, kana and full-width forms: characters that a Chinese font
// gives one and the same advance.
bool isSquare(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF)
        || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF01 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6);
}

// The end of a long text that the input box shows exactly as it shows the
// whole text with the caret at its end; nothing when there is none. The box
// scrolls by whole pixels from where the line ends, so the end must leave
// out characters whose advances add up to whole pixels: with one advance
// for every character (a multiple of 1/64 pixel) that is any multiple of 64.
std::optional<QString> inputTail(const QString& text, const QLineEdit& box)
{
    if (text.size() < kHeldInput || !std::all_of(text.begin(), text.end(), isSquare))
        return std::nullopt;
    const qsizetype from = (text.size() - kInputTail) / 64 * 64;
    QString tail = text.mid(from);
    // The end must overflow the box by far, as the whole does, or the box
    // would place it differently.
    if (QFontMetricsF(box.font()).horizontalAdvance(tail) < 4.0 * box.width())
        return std::nullopt;
    return tail;
}

// Events by which the user acts on the input box.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

QRect pixelRect(const form::Control& c)
{
    return QRect(form::pixels(c.left), form::pixels(c.top), form::pixels(c.width), form::pixels(c.height));
}

// The text panels' face: fixed pitch, with a double-byte character no wider
// than two of its columns (the box draws each in two), in the Song design's
// columns: half the box's pixel size for a half-width character. A face
// with wider columns (WenQuanYi Micro Hei Mono's are three fifths of its
// size) is made smaller until they hold, so that a line of sixteen bytes
// keeps within the box's width as it does in the Song face.
QFont panelFont(QFont font, const QStringList& installed)
{
    const int pixels = QFontInfo(font).pixelSize();
    const qreal column = pixels / 2.0;
    // Every probe asks for the face as the boxes will, so that the toolkit
    // looks each face up once. Hexadecimal and Chinese need no shaping; a
    // face of the list has every character the panels show (those of GBK),
    // so the toolkit's search for fallback faces is skipped.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::NoFontMerging));
    const auto withFace = [&font](const QString& family, int px) {
        QFont f = font;
        f.setFamilies({ family });
        f.setPixelSize(px);
        return f;
    };
    const auto advances = [](const QFont& f) {
        const QFontMetricsF m(f);
        return std::array<qreal, 4> { m.horizontalAdvance(QLatin1Char('0')),
            m.horizontalAdvance(QLatin1Char('i')), m.horizontalAdvance(QLatin1Char('W')),
            m.horizontalAdvance(QStringLiteral("汉")) };
    };
    const std::u16string_view name = form::panelFace([&](std::u16string_view candidate) {
        const QString family = qs(candidate);
        if (!installed.contains(family))
            return false;
        const auto [zero, i, w, wide] = advances(withFace(family, pixels));
        return zero > 0 && i == zero && w == zero && wide <= 2 * zero;
    });
    const QString face = qs(name);
    // None installed: whatever face stands in for the first takes fallbacks.
    if (!installed.contains(face))
        font.setStyleStrategy(QFont::PreferNoShaping);
    // Advances grow with the size, so the first size tried is the one at
    // which the face's columns would be the design's: each size tried is a
    // face the toolkit loads.
    const qreal zero = advances(withFace(face, pixels))[0];
    const int start = zero > column ? std::max(1, static_cast<int>(pixels * column / zero)) : pixels;
    return withFace(face, form::largestFitting(start, [&](int px) {
        const auto a = advances(withFace(face, px));
        return a[0] <= column && a[3] <= 2 * column;
    }));
}

// The code list's two lines stand above its scroll bar, never under it: the
// font is made smaller where the box's room needs it.
void fitTwoLines(OutputBox* box)
{
    QFont font = box->font();
    const int margins = 2 * box->frameWidth() + 2 * OutputBox::kMargin;
    const int room = box->height() - margins - box->horizontalScrollBar()->sizeHint().height();
    // As above, the first size tried is the one that line spacing in
    // proportion to the size would give.
    const int pixels = QFontInfo(font).pixelSize();
    const qreal spacing = QFontMetricsF(font).lineSpacing();
    const int start = std::clamp(static_cast<int>(pixels * room / (2 * spacing)), 1, pixels);
    font.setPixelSize(form::fittingSize(start, room, 2, [&](int px) {
        QFont f = font;
        f.setPixelSize(px);
        return QFontMetrics(f).lineSpacing();
    }));
    box->setFont(font);
}

// A frame of this window shows its caption on its top border: the border
// runs through the middle of the caption's line and stops short of it, while
// the children keep their places from the frame's outer top-left corner.
class FrameBox final : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

void FrameBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // An etched line: a shadow line with a light one inside and below it.
    // The style's own group box frame would leave room for the caption above.
    const QRect border = rect().adjusted(0, metrics.height() / 2, 0, 0);
    qDrawShadeRect(&painter, border, palette(), true, 1, 0);
    if (title().isEmpty())
        return;
    // The caption sits one character in from the left, with a little of the
    // frame's background either side to part it from the border.
    const int pad = 2;
    const QRect caption(
        metrics.averageCharWidth() + 2, 0, metrics.horizontalAdvance(title()) + 2 * pad, metrics.height());
    painter.fillRect(caption, palette().brush(backgroundRole()));
    style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
        title(), QPalette::WindowText);
}

} // namespace

Form1::Form1(Form1Services services, QWidget* parent, Start start)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_services(std::move(services))
{
    setObjectName("Form1");
    setWindowTitle(qs(form::kCaption));
    setWindowIcon(appIcon());
    setFixedSize(form::pixels(form::kClientWidth), form::pixels(form::kClientHeight));
    if (start == Start::ShownFirst)
        show();
    buildControls();
    buildMenu();
    m_tray = new WindowTray(this, { m_mnuTray, m_mnuTrayToggle, m_mnuTrayRestore, { m_mnuTrayExport } },
        [this](const QString& text, const QString& title) {
            m_services.messageBox(this, text, platform::MessageIcon::Information, title);
        });
    connect(this, &Form1::resized, m_tray, &WindowTray::windowResized);
    connect(this, &Form1::trayInfoRequested, m_tray, &WindowTray::showInfo);
}

Form1::~Form1() = default;

void Form1::buildControls()
{
    std::map<std::string_view, QWidget*> widgets;
    const QStringList installed = QFontDatabase::families();
    // The three boxes start in one font: their face is found once.
    std::optional<QFont> panelFace;
    std::vector<std::pair<int, QWidget*>> tabOrder;
    for (const form::Control& c : form::kControls) {
        QWidget* container = c.container.empty() ? this : widgets.at(c.container);
        QWidget* w = nullptr;
        switch (c.kind) {
        case form::Kind::Frame:
            w = new FrameBox(qs(c.caption), container);
            break;
        case form::Kind::LineEdit: {
            auto* edit = new QLineEdit(qs(c.caption), container);
            // Qt cuts a line edit's text at 32,767 units by default; the input
            // box takes any length, and the generate command says what it drops.
            edit->setMaxLength(std::numeric_limits<int>::max());
            w = edit;
            break;
        }
        case form::Kind::PushButton:
            w = new QPushButton(qs(c.caption), container);
            break;
        case form::Kind::MultiLineEdit: {
            auto* box = new OutputBox(container);
            box->setText(qs(c.caption));
            const bool horizontal = c.scroll == form::Scroll::Horizontal;
            box->setWrapping(!horizontal);
            box->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            box->setVerticalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
            if (!panelFace)
                panelFace = panelFont(box->font(), installed);
            box->setFont(*panelFace);
            w = box;
            break;
        }
        case form::Kind::ScrollBar:
            w = new QScrollBar(Qt::Horizontal, container);
            break;
        case form::Kind::Shape:
            // The preview's dots are drawn by the preview itself.
            continue;
        }
        w->setObjectName(QString::fromUtf8(c.name.data(), static_cast<qsizetype>(c.name.size())));
        w->setGeometry(pixelRect(c));
        w->setVisible(c.shownAtStart);
        widgets[c.name] = w;
        if (c.tabIndex >= 0)
            tabOrder.emplace_back(c.tabIndex, w);
    }

    m_frame2 = static_cast<QGroupBox*>(widgets.at("Frame2"));
    m_text1 = static_cast<QLineEdit*>(widgets.at("Text1"));
    m_command1 = static_cast<QPushButton*>(widgets.at("Command1"));
    m_hScroll1 = static_cast<QScrollBar*>(widgets.at("HScroll1"));
    for (Panel p : kPanels)
        m_frame3[panelIndex(p)] = static_cast<QGroupBox*>(widgets.at(form::panelName(p)));
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        m_text2[i] = static_cast<OutputBox*>(widgets.at("Text2(" + n + ")"));
        m_command2[i] = static_cast<QPushButton*>(widgets.at("Command2(" + n + ")"));
    }
    fitTwoLines(m_text2[0]);
    m_preview = new PreviewPanel(m_frame3[panelIndex(Panel::Preview)], m_hScroll1, m_text1, this);
    for (Panel p : kTextPanels)
        m_preview->watchFrame(m_frame3[panelIndex(p)]);

    std::sort(
        tabOrder.begin(), tabOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i].second, tabOrder[i + 1].second);
    for (auto& [index, w] : tabOrder)
        if (qobject_cast<QGroupBox*>(w))
            w->setFocusPolicy(Qt::NoFocus);

    m_text1->setAlignment(Qt::AlignCenter);
    m_text1->setFont(inputFont(installed));
    m_text1->installEventFilter(this);
    // Only a dialog presses its default button on Enter, so Enter in the
    // input box is wired to the generate command here.
    connect(m_text1, &QLineEdit::returnPressed, this, &Form1::generate);
    m_command1->setDefault(true);
    connect(m_command1, &QPushButton::clicked, this, &Form1::generate);
    for (std::size_t i = 0; i < kTextPanels.size(); ++i) {
        m_command2[i]->setAutoDefault(true);
        const Panel panel = kTextPanels[i];
        connect(m_command2[i], &QPushButton::clicked, this, [this, panel] { copyBox(panel); });
    }
    m_text1->setFocus();
}

void Form1::buildMenu()
{
    m_mnuTray = new QMenu(this);
    m_mnuTray->setObjectName("mnuTray");
    static constexpr std::array<const char*, 4> names { "mnuTrayPreView", "mnuTrayNeiMa", "mnuTray240128",
        "MnuTray12864" };
    for (Panel p : kPanels) {
        QAction* a = m_mnuTray->addAction(qs(m_state.toggleCaption(p)));
        a->setObjectName(names[panelIndex(p)]);
        connect(a, &QAction::triggered, this, [this, p] { togglePanel(p); });
        m_mnuTrayToggle[panelIndex(p)] = a;
    }
    m_mnuTrayExport = m_mnuTray->addAction(QStringLiteral("导\u3000出…"));
    m_mnuTrayExport->setObjectName("mnuTrayExport");
    connect(m_mnuTrayExport, &QAction::triggered, this, &Form1::openExport);
    // Ctrl+S anywhere in the window; the menu item shows no shortcut, since
    // the menu belongs to the notification-area icon.
    auto* exportKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    exportKey->setObjectName("exportShortcut");
    connect(exportKey, &QShortcut::activated, this, &Form1::openExport);
    QAction* pictureItem = m_mnuTray->addAction(QStringLiteral("图片取模…"));
    pictureItem->setObjectName("mnuTrayPicture");
    connect(pictureItem, &QAction::triggered, this, &Form1::openPicture);
    auto* pictureKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    pictureKey->setObjectName("pictureShortcut");
    connect(pictureKey, &QShortcut::activated, this, &Form1::openPicture);
    m_mnuTrayRestore = m_mnuTray->addAction(QStringLiteral("\u3000恢  复"));
    m_mnuTrayRestore->setObjectName("mnuTrayRestore");
    connect(m_mnuTrayRestore, &QAction::triggered, this, [this] { m_tray->restore(); });
    QAction* aboutItem = m_mnuTray->addAction(QStringLiteral("\u3000关  于"));
    aboutItem->setObjectName("mnuTrayAbout");
    connect(aboutItem, &QAction::triggered, this, [this] { m_tray->about(); });
    m_mnuTray->addSeparator()->setObjectName("MnuTrayLine");
    QAction* exitItem = m_mnuTray->addAction(QStringLiteral("\u3000退  出"));
    exitItem->setObjectName("mnuTrayClose");
    connect(exitItem, &QAction::triggered, this, [this] { m_tray->close(); });
}

bool Form1::load(const std::filesystem::path& fontPath, const QString& arguments)
{
    return startUp(*this, fontPath, arguments.toStdU16String());
}

bool Form1::load(ImageLoad font, const QString& arguments)
{
    return startUp(*this, std::move(font), arguments.toStdU16String());
}

void Form1::generate()
{
    if (!m_generator)
        return;
    generateCommand(*m_generator, *this);
}

void Form1::takeHeldInput()
{
    if (m_heldInput)
        m_text1->setText(*std::exchange(m_heldInput, std::nullopt));
}

void Form1::togglePanel(Panel panel)
{
    m_state.toggle(panel);
    m_mnuTrayToggle.at(panelIndex(panel))->setText(qs(m_state.toggleCaption(panel)));
    applyLayout();
}

void Form1::applyLayout()
{
    for (Panel p : kPanels) {
        QGroupBox* frame = m_frame3[panelIndex(p)];
        frame->move(frame->x(), form::pixels(m_state.panelTop(p)));
        frame->setVisible(m_state.panelShown(p));
    }
    if (const auto outer = m_state.outerHeight())
        setOuterHeight(*outer);
}

void Form1::setOuterHeight(int twips)
{
    // The title bar and borders are the window manager's; until it has
    // framed the window (or where there is none) take the allowance that the
    // outer height leaves for them.
    int decoration = isVisible() ? frameGeometry().height() - height() : 0;
    if (decoration <= 0)
        decoration = form::pixels(WindowState::kOuterAllowance);
    setFixedSize(width(), std::max(1, form::pixels(twips) - decoration));
}

void Form1::openPicture()
{
    if (!m_picture)
        m_picture = new PictureDialog(this);
    m_picture->show();
    m_picture->raise();
    m_picture->activateWindow();
}

void Form1::openExport()
{
    if (!m_export) {
        // ASC16 where quorvel-cli looks for it: beside the program, else in
        // the installed data folder.
        const auto places
            = dataFilePlaces(std::filesystem::path(QCoreApplication::applicationDirPath().toStdU16String()),
                kHalfWidthFontFileName);
        m_export = new ExportDialog(m_font, chooseDataFile(places), m_services.exportServices, this);
    }
    m_export->setInputText(QString::fromStdU16String(inputText()));
    m_export->show();
    m_export->raise();
    m_export->activateWindow();
}

void Form1::copyBox(Panel panel)
{
    m_services.copyText(outputText(panel));
}

QString Form1::outputText(Panel panel) const
{
    return box(panel).text();
}

OutputBox& Form1::box(Panel panel) const
{
    // Text2(0) is the code list's box, the first after the preview.
    if (panel == Panel::Preview)
        throw std::invalid_argument("the preview has no text box");
    return *m_text2.at(panelIndex(panel) - 1);
}

// --- events -----------------------------------------------------------------

void Form1::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu belongs to the notification-area icon; only where there is
    // no icon does a right click in the window open it.
    if (!m_tray->menuFromWindow()) {
        QWidget::contextMenuEvent(event);
        return;
    }
    m_mnuTray->exec(event->globalPos());
    event->accept();
}

void Form1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The frame is not known before the window is first shown: take the
        // title bar the outer height allows for, and place the frame's
        // top-left corner (move() is frame-inclusive, and the window manager
        // puts the frame there whatever its real size) so that the whole
        // window lies in the middle of the screen's available area, and
        // never above or left of it (a small screen, a scale of 1.25 or 2).
        const QRect area = screen->availableGeometry();
        const int titleBar = form::pixels(WindowState::kOuterAllowance);
        const auto [x, y] = form::centredIn(
            { area.left(), area.top(), area.width(), area.height() }, width(), height() + titleBar);
        move(x, y);
    }
    // A window shown first has no input box yet; it takes the focus as it
    // is made.
    if (m_text1)
        m_text1->setFocus();
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

void Form1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        emit resized();
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text1 && event->type() == QEvent::Paint && !m_painted) {
        // Posted from inside the window's first paint: runs once it is done.
        m_painted = true;
        QTimer::singleShot(0, this, [this] {
            takeHeldInput();
            m_tray->windowPainted();
        });
    }
    if (watched == m_text1 && m_heldInput && isUserInput(event->type()))
        takeHeldInput();
    if (watched == m_text1) {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Select-all-once: the first click since the box lost the focus
            // selects the whole text, so typing replaces the last input.
            if (m_state.inputClicked())
                m_text1->selectAll();
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A pop-up menu or another window taking the focus is not the box
            // losing it inside this window.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                m_state.inputLostFocus();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- FormView ---------------------------------------------------------------

void Form1::setOutputText(Panel panel, std::string text)
{
    // Straight into the box's own UTF-16, with no toolkit string between.
    box(panel).setText(text::fromUtf8(text).text);
}

std::u16string Form1::inputText() const
{
    return (m_heldInput ? *m_heldInput : m_text1->text()).toStdU16String();
}
void Form1::setInputText(std::u16string_view text)
{
    m_heldInput.reset();
    QString whole = qs(text);
    // A line edit lays out its whole line and, when first painted, renders
    // the glyph of each of its characters, seen or not: for tens of
    // thousands of characters that takes longer than the whole rest of
    // start-up. Before the window is first painted, the box gets only the end
    // of such a text, which it shows exactly as it would show the whole
    // (the caret at the end, the last characters in view), and the whole
    // once it has been painted, before it handles any input.
    if (!m_painted) {
        if (const auto tail = inputTail(whole, *m_text1)) {
            m_text1->setText(*tail);
            m_heldInput = std::move(whole);
            return;
        }
    }
    m_text1->setText(whole);
}
void Form1::focusInput()
{
    m_text1->setFocus(Qt::OtherFocusReason);
}
void Form1::setGenerateCaption(std::u16string_view caption)
{
    m_command1->setText(qs(caption));
}

void Form1::setPanelCaption(Panel panel, std::u16string_view caption)
{
    m_frame3.at(panelIndex(panel))->setTitle(qs(caption));
}

std::u16string Form1::caption() const
{
    return windowTitle().toStdU16String();
}

void Form1::showWarning(const std::string& title, const std::string& text)
{
    m_services.messageBox(
        nullptr, QString::fromStdString(text), platform::MessageIcon::Warning, QString::fromStdString(title));
}

void Form1::useFont(std::shared_ptr<const ImageFont> font)
{
    m_font = font;
    m_generator = std::make_unique<Generator>(std::move(font));
}

void Form1::trayShowInfo(std::u16string_view info)
{
    emit trayInfoRequested(qs(info));
}

// The preview's grid of dots in Frame3(0): built after the selection, before
// the glyph data is looked up.
void Form1::drawShape(const Generator& generator)
{
    m_preview->drawShape(generator.chineseCount(), generator.hData());
}

// The preview's colours, once HData holds the selected glyphs.
void Form1::colourPreview(const Generator& generator)
{
    m_preview->colorGlyphs(generator.hData());
}

} // namespace quorvel
