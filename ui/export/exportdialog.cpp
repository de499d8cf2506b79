// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/exportdialog.h"

#include "glyph/text/textunits.h"
#include "ui/export/glyphstrip.h"
#include "ui/export/layoutpicture.h"
#include "ui/window/outputbox.h"
#include "platform/atomicfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <chrono>
#include <utility>

namespace quorvel {
namespace {

const QString kTitle = QStringLiteral("导出字模");
constexpr int kDebounceMs = 150;
constexpr int kPollMs = 15;

QString qs(std::u16string_view s)
{
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

QString qsUtf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

struct Item {
    const char* label;
    int value;
    const char* tip;
};

// clang-format off
const Item kFormatItems[] = {
    { "C 源文件", int(Format::C), "完整的 C 源文件: 宏、内码表和字模数组,可直接编译" },
    { "C 头文件", int(Format::Header), "与 C 源文件配套的声明" },
    { "二进制", int(Format::Binary), "只有字模字节,可写入 SPI Flash 或 SD 卡" },
    { "8051 汇编", int(Format::Assembler), "8051 汇编的 DB 数据 (Keil A51 或 SDCC)" },
    { "点阵图", int(Format::Text), "每个字一幅点阵文字图,便于查看" },
    { "三个面板", int(Format::Panels), "与主窗口相同的三段文本: 内码、横向字节和纵向字节" },
};
const Item kScanItems[] = {
    { "逐行", int(Scan::Rows), "从上到下逐行,每行从左到右每 8 列一个字节 (ST7920 等)" },
    { "逐列", int(Scan::Columns), "从左到右逐列,每列从上到下每 8 行一个字节" },
    { "按页", int(Scan::Pages), "每 8 行为一页,页内每列一个字节 (SSD1306、ST7565 等)" },
    { "按带", int(Scan::Bands), "每 8 列为一带,带内每行一个字节" },
};
const Item kBitItems[] = {
    { "高位在前", int(BitOrder::Msb), "字节的第一个点在最高位 (bit 7)" },
    { "低位在前", int(BitOrder::Lsb), "字节的第一个点在最低位 (bit 0)" },
};
const Item kSourceItems[] = {
    { "HZK16.GBK", int(FontSource::Window), "主窗口使用的 16 点阵字库" },
    { "其他字库映像…", int(FontSource::Image), "任一 GBK、GB2312 或 ASCII 字库映像,大小由文件长度得出" },
    { "字体文件…", int(FontSource::File), "TrueType、OpenType、BDF、PCF 或 .hex 字体,按所选字号生成点阵" },
    { "系统字体", int(FontSource::System), "已安装的字体" },
};
const Item kTargetItems[] = {
    { "通用", int(Target::Generic), "标准 C" },
    { "Keil C51", int(Target::Keil), "Keil C51: code 存储区" },
    { "SDCC", int(Target::Sdcc), "SDCC: __code 存储区" },
    { "AVR", int(Target::Avr), "avr-gcc: PROGMEM" },
};
// clang-format on

template <std::size_t N> QComboBox* combo(const char* name, const Item (&items)[N], const char* tip)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->setToolTip(QString::fromUtf8(tip));
    for (std::size_t i = 0; i < N; ++i) {
        box->addItem(QString::fromUtf8(items[i].label), items[i].value);
        box->setItemData(static_cast<int>(i), QString::fromUtf8(items[i].tip), Qt::ToolTipRole);
    }
    return box;
}

QCheckBox* check(const char* name, const char* label, const char* tip)
{
    auto* box = new QCheckBox(QString::fromUtf8(label));
    box->setObjectName(name);
    box->setToolTip(QString::fromUtf8(tip));
    return box;
}

void select(QComboBox* box, int value)
{
    const int i = box->findData(value);
    if (i >= 0)
        box->setCurrentIndex(i);
}

QString filterFor(const ExportChoices& c)
{
    const QString suffix = qsUtf8(saveSuffix(c));
    QString label;
    for (const Item& item : kFormatItems)
        if (item.value == int(c.format.format))
            label = QString::fromUtf8(item.label);
    return label + QStringLiteral(" (*") + suffix + QStringLiteral(");;所有文件 (*)");
}

bool sameRequest(const ExportRequest& a, const ExportRequest& b)
{
    return a.text == b.text && sameChoices(a.choices, b.choices);
}

} // namespace

ExportDialog::ExportDialog(std::shared_ptr<const FontData> windowFont, std::filesystem::path windowHalfFont,
    ExportServices services, QWidget* parent)
    : QDialog(parent)
    , m_windowFont(std::move(windowFont))
    , m_windowHalfFont(std::move(windowHalfFont))
    , m_services(std::move(services))
{
    setObjectName("ExportDialog");
    setWindowTitle(kTitle);
    setModal(false);
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &ExportDialog::startJob);
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &ExportDialog::pollJob);
    buildControls();
    loadSettings();
}

ExportDialog::~ExportDialog()
{
    if (m_job.valid())
        m_job.wait();
}

void ExportDialog::buildControls()
{
    m_input = new QLineEdit;
    m_input->setObjectName("exportInput");
    m_input->setMaxLength(std::numeric_limits<int>::max());
    m_input->setToolTip(QStringLiteral("要导出的文字 (取自主窗口的输入框,可在此修改)"));

    m_format = combo("exportFormat", kFormatItems, "输出的格式");
    m_scan = combo("exportScan", kScanItems, "字节按怎样的顺序取点");
    m_bitOrder = combo("exportBitOrder", kBitItems, "字节的哪一位放第一个点");
    m_invert = check("exportInvert", "反显", "亮点为 0,暗点为 1 (字形以外的位仍为 0)");
    m_picture = new LayoutPicture;
    m_picture->setToolTip(
        QStringLiteral("一个小字形的取模方式: 同色的点在同一字节,蓝线是字节的顺序,红点是字节的第一位"));

    m_fontSource = combo("exportFontSource", kSourceItems, "字形从哪里来");
    m_fontFile = new QLabel;
    m_fontFile->setObjectName("exportFontFile");
    m_fontFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_browse = new QPushButton(QStringLiteral("浏览…"));
    m_browse->setObjectName("exportBrowse");
    m_browse->setToolTip(QStringLiteral("选择字库映像或字体文件"));
    m_browse->setAutoDefault(false);
    m_systemFont = new QComboBox;
    m_systemFont->setObjectName("exportSystemFont");
    m_systemFont->setToolTip(QStringLiteral("本机已安装的字体"));
    m_size = new QSpinBox;
    m_size->setObjectName("exportSize");
    m_size->setRange(kMinGlyphHeight, kMaxGlyphHeight);
    m_size->setSuffix(QStringLiteral(" 点"));
    m_size->setToolTip(QStringLiteral("N 点阵: 全角字 N×N,半角字 (N+1)/2×N"));
    m_halfWidth = check("exportHalfWidth", "半角",
        "只取 ASCII 可打印字符,(N+1)/2×N 的半角字形 (HZK16.GBK 时用它旁边的 ASC16)");

    m_target = combo("exportTarget", kTargetItems, "C 与汇编输出所针对的编译器");
    m_name = new QLineEdit;
    m_name->setObjectName("exportName");
    m_name->setToolTip(QStringLiteral("数组与宏的名字,须是 C 标识符"));
    m_nameProblem = new QLabel;
    m_nameProblem->setObjectName("exportNameProblem");
    m_nameProblem->setStyleSheet(QStringLiteral("color: #c00000"));
    m_unique = check("exportUnique", "去重", "每个字只取一次,保留第一次出现的位置");
    m_sorted = check("exportSorted", "排序", "按 GBK 内码排序 (同时去重)");
    m_strict = check("exportStrict", "严格", "有字没有字形时不输出");

    m_strip = new GlyphStrip;
    m_strip->setToolTip(QStringLiteral("前几个字的点阵,按所选字体、字号和极性"));
    m_output = new QPlainTextEdit;
    m_output->setObjectName("exportOutput");
    m_output->setReadOnly(true);
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_output->setToolTip(QStringLiteral("输出的内容 (只读)"));
    m_outputBox = std::make_unique<OutputBox>(m_output);
    m_status = new QLabel;
    m_status->setObjectName("exportStatus");
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_copy = new QPushButton(QStringLiteral("复制"));
    m_copy->setObjectName("exportCopy");
    m_copy->setToolTip(QStringLiteral("把输出复制到剪贴板 (二进制输出复制为其字节的 C 文本)"));
    m_copy->setDefault(true);
    m_save = new QPushButton(QStringLiteral("另存为…"));
    m_save->setObjectName("exportSave");
    m_save->setToolTip(QStringLiteral("把输出写入文件"));
    m_save->setAutoDefault(false);
    m_close = new QPushButton(QStringLiteral("关闭"));
    m_close->setObjectName("exportClose");
    m_close->setAutoDefault(false);

    // Choices on the left, in three groups; the preview on the right.
    auto* output = new QGroupBox(QStringLiteral("输出"));
    auto* outputForm = new QFormLayout(output);
    outputForm->addRow(QStringLiteral("格式"), m_format);
    outputForm->addRow(QStringLiteral("目标"), m_target);
    outputForm->addRow(QStringLiteral("数组名"), m_name);
    outputForm->addRow(QString(), m_nameProblem);
    auto* rules = new QHBoxLayout;
    rules->addWidget(m_unique);
    rules->addWidget(m_sorted);
    rules->addWidget(m_strict);
    rules->addStretch();
    outputForm->addRow(QStringLiteral("取字"), rules);

    auto* layoutGroup = new QGroupBox(QStringLiteral("取模方式"));
    auto* layoutRow = new QHBoxLayout(layoutGroup);
    auto* layoutForm = new QFormLayout;
    layoutForm->addRow(QStringLiteral("扫描"), m_scan);
    layoutForm->addRow(QStringLiteral("位序"), m_bitOrder);
    layoutForm->addRow(QString(), m_invert);
    layoutRow->addLayout(layoutForm, 1);
    layoutRow->addWidget(m_picture, 0, Qt::AlignTop);

    auto* fontGroup = new QGroupBox(QStringLiteral("字体与字号"));
    auto* fontForm = new QFormLayout(fontGroup);
    fontForm->addRow(QStringLiteral("字体"), m_fontSource);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fontFile, 1);
    fileRow->addWidget(m_browse);
    fontForm->addRow(QStringLiteral("文件"), fileRow);
    fontForm->addRow(QStringLiteral("系统字体"), m_systemFont);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_size);
    sizeRow->addWidget(m_halfWidth);
    sizeRow->addStretch();
    fontForm->addRow(QStringLiteral("字号"), sizeRow);

    auto* left = new QVBoxLayout;
    left->addWidget(output);
    left->addWidget(layoutGroup);
    left->addWidget(fontGroup);
    left->addStretch();

    auto* right = new QVBoxLayout;
    right->addWidget(m_strip);
    right->addWidget(m_output, 1);
    right->addWidget(m_status);

    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 0);
    middle->addLayout(right, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_copy);
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("文字"), m_input);

    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(middle, 1);
    all->addLayout(buttons);
    resize(980, 600);

    const auto changed = [this] { readControls(); };
    connect(m_input, &QLineEdit::textChanged, this, [this] { schedule(); });
    for (QComboBox* box : { m_format, m_bitOrder, m_target, m_systemFont })
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    connect(m_scan, &QComboBox::currentIndexChanged, this, [this] {
        // Each scan's own bit order goes with it: pages and columns are
        // read lsb first by the controllers that use them.
        if (!m_updating) {
            const QSignalBlocker block(m_bitOrder);
            select(m_bitOrder, int(defaultBitOrder(Scan(m_scan->currentData().toInt()))));
        }
        readControls();
    });
    connect(m_fontSource, &QComboBox::activated, this, [this] {
        const auto source = FontSource(m_fontSource->currentData().toInt());
        if ((source == FontSource::Image || source == FontSource::File)
            && (m_choices.fontSource != source || m_choices.fontPath.empty()))
            chooseFontFile(source);
        else
            readControls();
    });
    connect(m_browse, &QPushButton::clicked, this, [this] {
        const auto source = FontSource(m_fontSource->currentData().toInt());
        chooseFontFile(source == FontSource::Image ? FontSource::Image : FontSource::File);
    });
    connect(m_size, &QSpinBox::valueChanged, this, changed);
    for (QCheckBox* box : { m_invert, m_halfWidth, m_unique, m_sorted, m_strict })
        connect(box, &QCheckBox::toggled, this, changed);
    connect(m_name, &QLineEdit::textEdited, this, changed);
    connect(m_copy, &QPushButton::clicked, this, &ExportDialog::copy);
    connect(m_save, &QPushButton::clicked, this, &ExportDialog::saveAs);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
}

void ExportDialog::setInputText(const QString& text)
{
    m_input->setText(text);
}

void ExportDialog::setChoices(const ExportChoices& c)
{
    m_updating = true;
    select(m_format, int(c.format.format));
    select(m_scan, int(c.format.layout.scan));
    select(m_bitOrder, int(c.format.layout.bitOrder));
    m_invert->setChecked(c.format.layout.invert);
    select(m_target, int(c.format.target));
    m_name->setText(qsUtf8(c.format.name));
    m_unique->setChecked(c.selection.unique);
    m_sorted->setChecked(c.selection.sorted);
    m_strict->setChecked(c.strict);
    select(m_fontSource, int(c.fontSource));
    m_size->setValue(c.size);
    m_halfWidth->setChecked(c.selection.halfWidth);
    m_choices = c;
    if (c.fontSource == FontSource::System) {
        fillSystemFonts();
        int found = -1;
        for (std::size_t i = 0; i < m_fonts.size(); ++i)
            if (m_fonts[i].file == c.fontPath && m_fonts[i].face == c.fontFace)
                found = static_cast<int>(i);
        if (found < 0) {
            m_fonts.push_back(
                { text::toUtf8(c.fontPath.filename().u16string()), "", c.fontPath, c.fontFace });
            m_systemFont->addItem(
                qs(c.fontPath.filename().u16string()), static_cast<int>(m_fonts.size() - 1));
            found = static_cast<int>(m_fonts.size() - 1);
        }
        m_systemFont->setCurrentIndex(m_systemFont->findData(found));
    }
    m_updating = false;
    updateEnabled();
    schedule();
}

void ExportDialog::readControls()
{
    if (m_updating)
        return;
    ExportChoices c = m_choices;
    c.format.format = Format(m_format->currentData().toInt());
    c.format.layout.scan = Scan(m_scan->currentData().toInt());
    c.format.layout.bitOrder = BitOrder(m_bitOrder->currentData().toInt());
    c.format.layout.invert = m_invert->isChecked();
    c.format.target = Target(m_target->currentData().toInt());
    c.format.name = m_name->text().toStdString();
    c.selection.unique = m_unique->isChecked();
    c.selection.sorted = m_sorted->isChecked();
    c.strict = m_strict->isChecked();
    c.fontSource = FontSource(m_fontSource->currentData().toInt());
    if (c.fontSource == FontSource::System) {
        fillSystemFonts();
        const int i = m_systemFont->currentData().isValid() ? m_systemFont->currentData().toInt() : -1;
        if (i >= 0 && static_cast<std::size_t>(i) < m_fonts.size()) {
            c.fontPath = m_fonts[static_cast<std::size_t>(i)].file;
            c.fontFace = m_fonts[static_cast<std::size_t>(i)].face;
        } else {
            c.fontPath.clear();
        }
    } else if (c.fontSource == FontSource::Window) {
        c.fontPath.clear();
        c.fontFace = 0;
    } else if (m_choices.fontSource == FontSource::System || m_choices.fontSource == FontSource::Window) {
        c.fontPath.clear();
    }
    c.size = m_size->value();
    c.selection.halfWidth = m_halfWidth->isChecked();
    if (!sameChoices(c, m_choices) && c.fontPath != m_choices.fontPath)
        m_reportFontError = c.fontSource == FontSource::System;
    m_choices = c;
    m_choicesChanged = true;
    updateEnabled();
    schedule();
}

void ExportDialog::updateEnabled()
{
    const ExportChoices& c = m_choices;
    const FormatInfo& info = formatInfo(c.format.format);
    m_scan->setEnabled(info.usesLayout);
    m_bitOrder->setEnabled(info.usesLayout);
    m_invert->setEnabled(info.usesInvert);
    m_picture->setEnabled(info.usesLayout);
    m_picture->setByteLayout(c.format.layout);
    m_target->setEnabled(info.usesTarget());
    if (auto* model = qobject_cast<QStandardItemModel*>(m_target->model()))
        for (int i = 0; i < m_target->count(); ++i) {
            const auto t = Target(m_target->itemData(i).toInt());
            model->item(i)->setEnabled(!info.usesTarget()
                || std::find(info.targets.begin(), info.targets.end(), t) != info.targets.end());
        }
    // Sorting keeps each character once: unique is implied while it is on.
    {
        const QSignalBlocker block(m_unique);
        m_unique->setChecked(c.selection.unique || c.selection.sorted);
    }
    m_unique->setEnabled(!c.selection.sorted);
    m_name->setEnabled(info.usesName);
    const auto problem = info.usesName ? nameProblem(c.format.name, formatOptions(c).target) : std::nullopt;
    m_nameProblem->setText(problem ? qs(*problem) : QString());
    m_name->setStyleSheet(problem ? QStringLiteral("color: #c00000") : QString());

    const bool file = c.fontSource == FontSource::Image || c.fontSource == FontSource::File;
    m_fontFile->setEnabled(file);
    m_browse->setEnabled(file);
    m_fontFile->setText(
        file ? (c.fontPath.empty() ? QStringLiteral("(未选择)") : qs(c.fontPath.u16string())) : QString());
    m_systemFont->setEnabled(c.fontSource == FontSource::System);
    m_size->setEnabled(sourceHasSize(c.fontSource));
    if (c.fontSource == FontSource::Window) {
        const QSignalBlocker block(m_size);
        m_size->setValue(16);
    }
}

QString ExportDialog::fileDialog(
    bool save, const QString& caption, const QString& start, const QString& filter)
{
    const ExportServices::FileDialog& given = save ? m_services.saveFileName : m_services.openFileName;
    if (given)
        return given(this, caption, start, filter);
    return save ? QFileDialog::getSaveFileName(this, caption, start, filter)
                : QFileDialog::getOpenFileName(this, caption, start, filter);
}

void ExportDialog::chooseFontFile(FontSource source)
{
    const bool image = source == FontSource::Image;
    const QString start = m_choices.fontPath.empty()
        ? QDir::homePath()
        : QFileInfo(qs(m_choices.fontPath.u16string())).absolutePath();
    const QString path = fileDialog(false,
        image ? QStringLiteral("选择字库映像") : QStringLiteral("选择字体文件"), start,
        image
            ? QStringLiteral("字库映像 (*.GBK *.gbk *.bin *HZK* *ASC*);;所有文件 (*)")
            : QStringLiteral("字体文件 (*.ttf *.otf *.ttc *.otc *.bdf *.pcf *.pcf.gz *.hex);;所有文件 (*)"));
    if (path.isEmpty()) {
        // Cancelled: the source stays as it was.
        setChoices(m_choices);
        return;
    }
    ExportChoices c = m_choices;
    c.fontSource = source;
    c.fontPath = std::filesystem::path(path.toStdU16String());
    c.fontFace = 0;
    m_reportFontError = true;
    setChoices(c);
    m_choicesChanged = true;
}

void ExportDialog::fillSystemFonts()
{
    if (m_systemFont->count() != 0 || !m_services.systemFonts)
        return;
    m_fonts = m_services.systemFonts();
    const QSignalBlocker block(m_systemFont);
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        QString label = qsUtf8(m_fonts[i].family);
        if (!m_fonts[i].style.empty())
            label += QStringLiteral(" ") + qsUtf8(m_fonts[i].style);
        m_systemFont->addItem(label, static_cast<int>(i));
        m_systemFont->setItemData(static_cast<int>(i), qs(m_fonts[i].file.u16string()), Qt::ToolTipRole);
    }
}

// --- the preview -------------------------------------------------------------

ExportRequest ExportDialog::request() const
{
    ExportRequest r;
    r.choices = m_choices;
    r.text = m_input->text().toStdU16String();
    r.windowFont = m_windowFont;
    r.windowHalfFont = m_windowHalfFont;
    return r;
}

bool ExportDialog::previewCurrent() const
{
    return m_resultRequest && sameRequest(*m_resultRequest, request()) && !m_textPending;
}

void ExportDialog::schedule()
{
    m_debounce.start();
}

void ExportDialog::startJob()
{
    // Choices the user made are kept as they settle, so that they outlive
    // however the program ends; a file read at the start is left alone.
    if (m_choicesChanged) {
        m_choicesChanged = false;
        saveSettings();
    }
    if (m_job.valid()) {
        // The running job is already out of date: its result is dropped and
        // the newest request runs next.
        m_jobStale = true;
        return;
    }
    m_jobRequest = request();
    m_jobStale = false;
    m_job = std::async(std::launch::async, [r = m_jobRequest] { return runExport(r); });
    m_poll.start();
}

void ExportDialog::pollJob()
{
    if (m_textPending && m_outputBox->ready()) {
        m_outputBox->finish();
        m_textPending = false;
    }
    if (m_job.valid() && m_job.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        ExportResult result = m_job.get();
        if (m_jobStale || !sameRequest(m_jobRequest, request()))
            startJob();
        else
            showResult(std::move(result), m_jobRequest);
    }
    if (!m_job.valid() && !m_textPending)
        m_poll.stop();
}

void ExportDialog::showResult(ExportResult result, const ExportRequest& req)
{
    m_result = std::move(result);
    m_resultRequest = req;
    const bool binary = formatInfo(req.choices.format.format).binary;
    const QString text = m_result.bytes.empty()
        ? QString()
        : (binary ? QString::fromLatin1(bytesAsCText(m_result.bytes)) : qsUtf8(m_result.bytes));
    m_outputBox->setText(text);
    m_textPending = !m_outputBox->ready();
    if (!m_textPending)
        m_outputBox->finish();
    else
        m_poll.start();
    m_strip->setGlyphs(m_result.glyphSize, m_result.previewCount, m_result.preview,
        req.choices.format.layout.invert && formatInfo(req.choices.format.format).usesInvert);
    if (req.choices.fontSource == FontSource::Image && m_result.glyphSize.height > 0) {
        const QSignalBlocker block(m_size);
        m_size->setValue(m_result.glyphSize.height);
    }
    QString status = qs(quorvel::statusText(m_result));
    if (binary && !m_result.bytes.empty())
        status += QStringLiteral(" (二进制输出: 复制时为其字节的 C 文本,另存为时为字节本身)");
    m_statusFault = !m_result.ok();
    m_status->setText(status);
    m_status->setStyleSheet(m_statusFault ? QStringLiteral("color: #c00000") : QString());
    m_copy->setEnabled(!m_result.bytes.empty());
    m_save->setEnabled(!m_result.bytes.empty());
    if (m_reportFontError && m_result.fontFailed) {
        m_reportFontError = false;
        m_services.messageBox(this, qs(m_result.error), platform::MessageIcon::Warning, kTitle);
    } else if (m_result.error.empty()) {
        m_reportFontError = false;
    }
}

const ExportResult& ExportDialog::currentResult()
{
    const ExportRequest now = request();
    if (!m_resultRequest || !sameRequest(*m_resultRequest, now)) {
        if (m_job.valid()) {
            m_job.wait();
            ExportResult done = m_job.get();
            if (!m_jobStale && sameRequest(m_jobRequest, now)) {
                showResult(std::move(done), m_jobRequest);
                return m_result;
            }
        }
        m_debounce.stop();
        showResult(runExport(now), now);
    }
    return m_result;
}

QString ExportDialog::copyText()
{
    const ExportResult& r = currentResult();
    if (r.bytes.empty())
        return QString();
    if (formatInfo(m_resultRequest->choices.format.format).binary)
        return QString::fromLatin1(bytesAsCText(r.bytes));
    return qsUtf8(r.bytes);
}

void ExportDialog::copy()
{
    const QString text = copyText();
    if (text.isEmpty())
        return;
    m_services.copyText(text);
    const bool binary = formatInfo(m_resultRequest->choices.format.format).binary;
    m_status->setText(qs(quorvel::statusText(m_result))
        + (binary ? QStringLiteral(" — 已复制: 二进制输出以其字节的 C 文本复制")
                  : QStringLiteral(" — 已复制")));
}

void ExportDialog::saveAs()
{
    const ExportResult& r = currentResult();
    if (r.bytes.empty())
        return;
    const ExportChoices& c = m_resultRequest->choices;
    const QString suffix = qsUtf8(saveSuffix(c));
    const QString base
        = formatInfo(c.format.format).usesName ? qsUtf8(c.format.name) : QStringLiteral("glyphs");
    const QString folder = m_saveFolder.isEmpty() ? QDir::homePath() : m_saveFolder;
    QString path
        = fileDialog(true, QStringLiteral("另存为"), QDir(folder).filePath(base + suffix), filterFor(c));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += suffix;
    m_saveFolder = QFileInfo(path).absolutePath();
    const WriteResult written = writeFileAtomically(std::filesystem::path(path.toStdU16String()),
        std::span(reinterpret_cast<const std::uint8_t*>(r.bytes.data()), r.bytes.size()));
    saveSettings();
    if (!written.ok()) {
        m_services.messageBox(this, QStringLiteral("保存失败。\n") + qsUtf8(written.error),
            platform::MessageIcon::Warning, kTitle);
        return;
    }
    m_status->setText(
        qs(quorvel::statusText(r)) + QStringLiteral(" — 已保存到 ") + QDir::toNativeSeparators(path));
}

QString ExportDialog::previewText() const
{
    return m_outputBox->text();
}

QString ExportDialog::statusText() const
{
    return m_status->text();
}

// --- settings ----------------------------------------------------------------

std::unique_ptr<QSettings> ExportDialog::openSettings() const
{
    if (!m_services.settingsFile.isEmpty())
        return std::make_unique<QSettings>(m_services.settingsFile, QSettings::IniFormat);
    return std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvel"), QStringLiteral("quorvel"));
}

void ExportDialog::loadSettings()
{
    ExportChoices choices;
    const auto settings = openSettings();
    // A file that cannot be read or parsed leaves every choice at its default.
    if (settings->status() == QSettings::NoError) {
        std::map<std::string, std::string> values;
        settings->beginGroup(QStringLiteral("export"));
        for (const QString& key : settings->childKeys()) {
            const QVariant v = settings->value(key);
            if (v.canConvert<QString>())
                values[key.toStdString()] = v.toString().toStdString();
        }
        m_saveFolder = settings->value(QStringLiteral("saveFolder")).toString();
        settings->endGroup();
        choices = fromSettings(values);
    }
    setChoices(choices);
}

void ExportDialog::saveSettings() const
{
    const auto settings = openSettings();
    settings->beginGroup(QStringLiteral("export"));
    for (const auto& [key, value] : toSettings(m_choices))
        settings->setValue(qsUtf8(key), qsUtf8(value));
    if (!m_saveFolder.isEmpty())
        settings->setValue(QStringLiteral("saveFolder"), m_saveFolder);
    settings->endGroup();
    settings->sync();
}

void ExportDialog::hideEvent(QHideEvent* event)
{
    if (std::exchange(m_choicesChanged, false))
        saveSettings();
    QDialog::hideEvent(event);
}

} // namespace quorvel
