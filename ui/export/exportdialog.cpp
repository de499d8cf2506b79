// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/exportdialog.h"

#include "platform/atomicfile.h"
#include "ui/export/exportcontrols.h"
#include "ui/export/fontgroup.h"
#include "ui/export/glyphstrip.h"
#include "ui/export/layoutgroup.h"
#include "ui/export/outputgroup.h"
#include "ui/export/previewjob.h"
#include "ui/window/outputbox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>
#include <utility>

namespace quorvel {
namespace {

using exportui::qs;
using exportui::qsUtf8;

const QString kTitle = QStringLiteral("导出字模");
constexpr int kDebounceMs = 150;

QString filterFor(const ExportChoices& c)
{
    return OutputGroup::formatLabel(c.format.format) + QStringLiteral(" (*") + qsUtf8(saveSuffix(c))
        + QStringLiteral(");;所有文件 (*)");
}

QPushButton* button(const char* name, const QString& text, const QString& tip = {})
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

} // namespace

ExportDialog::ExportDialog(std::shared_ptr<const ImageFont> windowFont, std::filesystem::path windowHalfFont,
    ExportServices services, QWidget* parent)
    : QDialog(parent)
    , m_windowFont(std::move(windowFont))
    , m_windowHalfFont(std::move(windowHalfFont))
    , m_services(std::move(services))
    , m_settings(m_services.settingsFile)
{
    setObjectName("ExportDialog");
    setWindowTitle(kTitle);
    setModal(false);
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &ExportDialog::startJob);
    m_job = std::make_unique<PreviewJob>([this] { return request(); },
        [this](ExportResult result, const ExportRequest& r) { showResult(std::move(result), r); });
    buildControls();
    connectControls();
    const ExportSettings::Kept kept = m_settings.load();
    m_saveFolder = kept.saveFolder;
    setChoices(kept.choices);
}

ExportDialog::~ExportDialog() = default;

void ExportDialog::buildControls()
{
    m_input = new QLineEdit;
    m_input->setObjectName("exportInput");
    m_input->setMaxLength(std::numeric_limits<int>::max());
    m_input->setToolTip(QStringLiteral("要导出的文字 (取自主窗口的输入框,可在此修改)"));
    m_outputGroup = new OutputGroup;
    m_layoutGroup = new LayoutGroup;
    m_fontGroup = new FontGroup(m_services.systemFonts);

    // Choices on the left, in three groups; the preview on the right.
    auto* left = new QVBoxLayout;
    left->addWidget(m_outputGroup);
    left->addWidget(m_layoutGroup);
    left->addWidget(m_fontGroup);
    left->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 0);
    middle->addLayout(buildPreview(), 1);

    m_copy = button("exportCopy", QStringLiteral("复制"),
        QStringLiteral("把输出复制到剪贴板 (二进制输出复制为其字节的 C 文本)"));
    m_copy->setAutoDefault(true);
    m_copy->setDefault(true);
    m_save = button("exportSave", QStringLiteral("另存为…"), QStringLiteral("把输出写入文件"));
    m_close = button("exportClose", QStringLiteral("关闭"));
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
}

// The first glyphs' dots, the output and the status line.
QLayout* ExportDialog::buildPreview()
{
    m_strip = new GlyphStrip;
    m_strip->setToolTip(QStringLiteral("前几个字的点阵,按所选字体、字号和极性"));
    m_output = new OutputBox;
    m_output->setObjectName("exportOutput");
    m_output->setReadOnly(true);
    m_output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_output->setToolTip(QStringLiteral("输出的内容 (只读)"));
    m_status = new QLabel;
    m_status->setObjectName("exportStatus");
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* right = new QVBoxLayout;
    right->addWidget(m_strip);
    right->addWidget(m_output, 1);
    right->addWidget(m_status);
    return right;
}

void ExportDialog::connectControls()
{
    connect(m_input, &QLineEdit::textChanged, this, [this] { m_debounce.start(); });
    connect(m_outputGroup, &OutputGroup::changed, this, &ExportDialog::readControls);
    connect(m_layoutGroup, &LayoutGroup::changed, this, &ExportDialog::readControls);
    connect(m_fontGroup, &FontGroup::changed, this, &ExportDialog::readControls);
    connect(m_fontGroup, &FontGroup::sourceActivated, this, &ExportDialog::sourceActivated);
    connect(m_fontGroup, &FontGroup::browseClicked, this, &ExportDialog::chooseFontFile);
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
    m_outputGroup->setChoices(c);
    m_layoutGroup->setChoices(c);
    m_fontGroup->setChoices(c);
    m_choices = c;
    adjustControls();
    m_debounce.start();
}

void ExportDialog::readControls()
{
    ExportChoices c = m_choices;
    m_outputGroup->read(c);
    m_layoutGroup->read(c);
    m_fontGroup->read(c);
    if (!sameChoices(c, m_choices) && c.fontPath != m_choices.fontPath)
        m_reportFontError = c.fontSource == FontSource::System;
    m_choices = c;
    m_choicesChanged = true;
    adjustControls();
    m_debounce.start();
}

void ExportDialog::adjustControls()
{
    m_outputGroup->adjustTo(m_choices);
    m_layoutGroup->adjustTo(m_choices);
    m_fontGroup->adjustTo(m_choices);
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

// A source that reads a file asks for one when it is picked anew or has none.
void ExportDialog::sourceActivated(FontSource source)
{
    if ((source == FontSource::Image || source == FontSource::File)
        && (m_choices.fontSource != source || m_choices.fontPath.empty()))
        chooseFontFile(source);
    else
        readControls();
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
    return m_resultRequest && sameRequest(*m_resultRequest, request());
}

void ExportDialog::startJob()
{
    // Choices the user made are kept as they settle, so that they outlive
    // however the program ends; a file read at the start is left alone.
    if (std::exchange(m_choicesChanged, false))
        saveSettings();
    m_job->start();
}

void ExportDialog::showResult(ExportResult result, const ExportRequest& req)
{
    m_result = std::move(result);
    m_resultRequest = req;
    const FormatInfo& info = formatInfo(req.choices.format.format);
    const QString text = m_result.bytes.empty()
        ? QString()
        : (info.binary ? QString::fromLatin1(bytesAsCText(m_result.bytes)) : qsUtf8(m_result.bytes));
    m_output->setText(text);
    m_strip->setGlyphs(
        m_result.previewSizes, m_result.preview, req.choices.format.layout.invert && info.usesInvert);
    if (req.choices.fontSource == FontSource::Image && m_result.glyphSize.height > 0)
        m_fontGroup->showImageHeight(m_result.glyphSize.height);
    QString status = qs(quorvel::statusText(m_result));
    if (info.binary && !m_result.bytes.empty())
        status += QStringLiteral(" (二进制输出: 复制时为其字节的 C 文本,另存为时为字节本身)");
    m_statusFault = !m_result.ok();
    m_status->setText(status);
    m_status->setStyleSheet(m_statusFault ? exportui::kFaultStyle : QString());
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
    if (m_resultRequest && sameRequest(*m_resultRequest, now))
        return m_result;
    m_debounce.stop();
    if (std::optional<ExportResult> done = m_job->finishNow(now))
        showResult(std::move(*done), now);
    else
        showResult(runExport(now), now);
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
    const QString folder = m_saveFolder.isEmpty() ? QDir::homePath() : m_saveFolder;
    QString path = fileDialog(true, QStringLiteral("另存为"),
        QDir(folder).filePath(qsUtf8(options::defaultFileName(c.format))), filterFor(c));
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
    return m_output->text();
}

QString ExportDialog::statusText() const
{
    return m_status->text();
}

void ExportDialog::saveSettings() const
{
    m_settings.save(m_choices, m_saveFolder);
}

void ExportDialog::hideEvent(QHideEvent* event)
{
    if (std::exchange(m_choicesChanged, false))
        saveSettings();
    QDialog::hideEvent(event);
}

} // namespace quorvel
