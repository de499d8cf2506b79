// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/picture/picturedialog.h"
#include "ui/export/exportcontrols.h"
#include "ui/qtext.h"

#include "app/options/optiontable.h"
#include "glyph/write/outputsink.h"
#include "platform/atomicfile.h"
#include "platform/process.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace quorvel {
namespace {

// Turns a picture file into dot data in a dialog and previews, copies or saves the result. A
// control change goes through readControls() into m_choices, is saved to the settings and reaches
// run(), which starts m_job; the job calls makePicture() and its result comes back through
// showMade(). m_made holds the last result and m_shown the choices it came from, which is how
// output() tells whether a result is still current. m_setting must be true while code sets the
// controls, or their signals would feed half-set values back into m_choices.
const QString kTitle = QStringLiteral("图片取模");
// The settings file's group of the dialog's choices.
const QString kGroup = QStringLiteral("picture");

// findData() gives -1 for a value the box does not list; the first entry is taken then, so the box
// is not left without a selection and currentData() stays readable in readControls().
void select(QComboBox* box, int value)
{
    box->setCurrentIndex(std::max(0, box->findData(value)));
}

const options::Option& row(options::OptionId id)
{
    return options::cliOption(id);
}

// The dots as black on white, each dot zoom x zoom pixels; a picture
// larger than the preview is shown shrunk to it, so the dialog keeps its size.
QImage dotPicture(const std::vector<std::uint8_t>& dots, GlyphSize size)
{
    constexpr int kPreviewSide = 320;
    QImage image(size.width, size.height, QImage::Format_Mono);
    image.setColorTable({ qRgb(255, 255, 255), qRgb(0, 0, 0) });
    const int rowBytes = size.rowBytes();
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            // Rows are packed eight dots to a byte, leftmost dot in the highest bit, and each row
            // starts on a new byte. For x = 10 this reads byte 1 of the row and shifts it right by
            // 7 - 2 = 5.
            const bool lit = dots[static_cast<std::size_t>(y * rowBytes + x / 8)] >> (7 - x % 8) & 1;
            image.setPixel(x, y, lit ? 1 : 0);
        }
    const int side = std::max(size.width, size.height);
    // The longer side decides, so 640 x 320 dots become 320 x 160 pixels. Smooth scaling blends
    // neighbouring dots here, where single ones could not all be shown.
    if (side > kPreviewSide)
        return image.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A whole-number zoom with the default fast scaling keeps dots as sharp, equal squares. A side
    // of 16 gives 320 / 16 = 20, held to 8, so 128 pixels; a side of 100 gives 3, so 300 pixels.
    const int zoom = std::clamp(kPreviewSide / side, 1, 8);
    return image.scaled(size.width * zoom, size.height * zoom);
}

} // namespace

// Compares the arguments the choices turn into rather than their fields, so a difference that
// pictureArguments() leaves out does not count. Both m_job and output() rely on this to decide
// whether a result still fits.
bool sameMaking(const PictureChoices& a, const PictureChoices& b)
{
    return pictureArguments(a) == pictureArguments(b);
}

PictureMade makePicture(const PictureChoices& choices, job::DecodedPictures* decoded)
{
    PictureMade made;
    OutputSink sink;
    made.report = job::runPictures(
        pictureRequest(choices),
        [&made](const std::string& file, std::string& bytes) {
            // The reader reports failure twice: false tells the job, while the system's reason
            // goes into made.readError, from where showMade() passes it to the status text.
            process::IoResult in = process::readFile(process::pathFromArgument(file));
            if (!in.ok())
                made.readError = in.error;
            bytes = std::move(in.data);
            return in.ok();
        },
        sink, decoded);
    // A failed run leaves output empty and preview null; copy() and saveAs() take the empty output
    // as nothing to do.
    if (made.report.ok()) {
        made.output = std::move(sink.collected());
        // Only the first frame is previewed, even when the report holds more.
        made.preview = dotPicture(made.report.frames.front(), made.report.size);
    }
    return made;
}

PictureDialog::PictureDialog(QWidget* parent, ExportServices services)
    : QDialog(parent)
    , m_services(std::move(services))
{
    setObjectName("pictureDialog");
    setWindowTitle(kTitle);
    setAcceptDrops(true);
    // The job gets, in order, a way to read the current choices, the test for equal ones, the work
    // and the receiver of the result. It must exist before setChoices() below, since that ends in
    // run(), which may start it. The work uses m_decoded through a pointer, so m_decoded has to
    // outlive the job.
    m_job = std::make_unique<PictureJob>([this] { return m_choices; }, sameMaking,
        [this](const PictureChoices& choices) { return makePicture(choices, &m_decoded); },
        [this](PictureMade made, const PictureChoices& choices) { showMade(std::move(made), choices); });
    // The controls have to exist, with their signals connected, before setChoices() fills them.
    build();
    setChoices(loadChoices());
}

// A settings file named by the services takes precedence over the user's own INI file. Each call
// opens a new object, owned by the caller.
std::unique_ptr<QSettings> PictureDialog::settings() const
{
    if (!m_services.settingsFile.isEmpty())
        return std::make_unique<QSettings>(m_services.settingsFile, QSettings::IniFormat);
    return std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvel"), QStringLiteral("quorvel"));
}

PictureChoices PictureDialog::loadChoices() const
{
    const auto s = settings();
    std::map<std::string, std::string> values;
    // If the settings cannot be read, the map stays empty and pictureChoicesFrom() works from no
    // values at all.
    if (s->status() == QSettings::NoError) {
        s->beginGroup(kGroup);
        for (const QString& key : s->childKeys())
            values[key.toStdString()] = s->value(key).toString().toStdString();
    }
    return pictureChoicesFrom(values);
}

// The values reach the file at the latest when the local QSettings object is destroyed at the end
// of this function. Keys that pictureSettings() does not name are left as they are.
void PictureDialog::saveChoices() const
{
    const auto s = settings();
    s->beginGroup(kGroup);
    for (const auto& [key, value] : pictureSettings(m_choices))
        s->setValue(QString::fromStdString(key), QString::fromStdString(value));
}

void PictureDialog::build()
{
    using options::OptionId;
    auto* open = new QPushButton(QStringLiteral("打开图片…"));
    open->setObjectName("pictureOpen");
    open->setToolTip(QStringLiteral("选择图片,或把图片拖到这里 (PNG、BMP、GIF、JPEG、PBM、PGM、PPM)"));
    m_file = new QLabel(QStringLiteral("未选图片"));
    m_file->setObjectName("pictureFile");
    m_preview = new QLabel;
    m_preview->setObjectName("picturePreview");
    m_preview->setMinimumSize(320, 200);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setStyleSheet(QStringLiteral("background: #f0f0f0"));

    m_threshold = new QSlider(Qt::Horizontal);
    m_threshold->setObjectName("pictureThreshold");
    m_threshold->setRange(0, picture::kMaxThreshold);
    m_threshold->setToolTip(exportui::tip(OptionId::Threshold));
    m_auto = new QCheckBox(QStringLiteral("自动"));
    m_auto->setObjectName("pictureAuto");
    m_auto->setToolTip(QStringLiteral("按 Otsu 法为图片选定阈值"));
    m_dither = exportui::combo("pictureDither", options::ditherChoices(), row(OptionId::Dither).tip);
    m_rotate = exportui::combo("pictureRotate", options::rotationChoices(), row(OptionId::Rotate).tip);
    m_flip = exportui::combo("pictureFlip", options::flipChoices(), row(OptionId::Flip).tip);
    const auto side = [](const char* name, std::u16string_view tip) {
        auto* box = new QSpinBox;
        box->setObjectName(name);
        box->setRange(0, kMaxBitmapSide);
        // The special text replaces the number at the range's minimum, so 0 reads as the original
        // size. setChoices() and readControls() translate between that 0 and an unset side.
        box->setSpecialValueText(QStringLiteral("原大小"));
        box->setToolTip(qs(tip));
        return box;
    };
    m_width = side("pictureWidth", row(OptionId::Width).tip);
    m_height = side("pictureHeight", row(OptionId::Height).tip);

    std::vector<options::Choice> formats;
    // Formats that cannot take pictures are left out of the box. Choices naming one of them would
    // make select() fall back to the first format listed.
    for (const options::Choice& c : options::formatChoices())
        if (takesPictures(Format(c.value)))
            formats.push_back(c);
    m_format = exportui::combo("pictureFormat", formats, row(OptionId::Format).tip);
    m_scan = exportui::combo("pictureScan", options::scanChoices(), row(OptionId::Scan).tip);
    m_bitOrder = exportui::combo("pictureBitOrder", options::bitOrderChoices(), row(OptionId::BitOrder).tip);
    m_invert = new QCheckBox(exportui::label(OptionId::Invert));
    m_invert->setObjectName("pictureInvert");
    m_target = exportui::combo("pictureTarget", options::targetChoices(), row(OptionId::Target).tip);
    m_name = new QLineEdit;
    m_name->setObjectName("pictureName");
    m_name->setToolTip(exportui::tip(OptionId::Name));
    m_status = new QLabel;
    m_status->setObjectName("pictureStatus");
    m_copy = new QPushButton(QStringLiteral("复制"));
    m_copy->setObjectName("pictureCopy");
    m_save = new QPushButton(QStringLiteral("另存为…"));
    m_save->setObjectName("pictureSave");

    auto* top = new QHBoxLayout;
    top->addWidget(open);
    top->addWidget(m_file, 1);
    auto* thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(m_threshold, 1);
    thresholdRow->addWidget(m_auto);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_width);
    sizeRow->addWidget(new QLabel(QStringLiteral("×")));
    sizeRow->addWidget(m_height);
    auto* form = new QFormLayout;
    form->addRow(exportui::label(OptionId::Threshold), thresholdRow);
    form->addRow(exportui::label(OptionId::Dither), m_dither);
    form->addRow(QStringLiteral("大小"), sizeRow);
    form->addRow(exportui::label(OptionId::Rotate), m_rotate);
    form->addRow(exportui::label(OptionId::Flip), m_flip);
    form->addRow(exportui::label(OptionId::Format), m_format);
    form->addRow(exportui::label(OptionId::Scan), m_scan);
    form->addRow(exportui::label(OptionId::BitOrder), m_bitOrder);
    form->addRow(QString(), m_invert);
    form->addRow(exportui::label(OptionId::Target), m_target);
    form->addRow(exportui::label(OptionId::Name), m_name);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_preview, 1);
    middle->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_save);
    // The widgets above were made without a parent; installing this layout on the dialog and
    // adding the others to it gives them to the dialog, which then deletes them.
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(middle, 1);
    all->addLayout(buttons);

    connect(open, &QPushButton::clicked, this, &PictureDialog::chooseFile);
    connect(m_threshold, &QSlider::valueChanged, this, &PictureDialog::readControls);
    connect(m_auto, &QCheckBox::toggled, this, &PictureDialog::readControls);
    connect(m_invert, &QCheckBox::toggled, this, &PictureDialog::readControls);
    for (QComboBox* box : { m_dither, m_rotate, m_flip, m_format, m_scan, m_bitOrder, m_target })
        connect(box, &QComboBox::currentIndexChanged, this, &PictureDialog::readControls);
    for (QSpinBox* box : { m_width, m_height })
        connect(box, &QSpinBox::valueChanged, this, &PictureDialog::readControls);
    // textEdited reports typing but not setText(), so filling in the name from code does not come
    // back here.
    connect(m_name, &QLineEdit::textEdited, this, &PictureDialog::readControls);
    connect(m_copy, &QPushButton::clicked, this, &PictureDialog::copy);
    connect(m_save, &QPushButton::clicked, this, &PictureDialog::saveAs);
}

void PictureDialog::setChoices(const PictureChoices& c)
{
    // Setting a control emits the same signal as a user's change. Without this flag the first
    // changed control would make readControls() overwrite m_choices with the old values of the
    // controls not yet set, and save them.
    m_setting = true;
    m_choices = c;
    const picture::PictureOptions& p = c.picture;
    m_threshold->setValue(p.threshold.value);
    m_auto->setChecked(p.threshold.automatic);
    select(m_dither, int(p.dither));
    select(m_rotate, int(p.rotation));
    select(m_flip, int(p.flip));
    m_width->setValue(p.width.value_or(0));
    m_height->setValue(p.height.value_or(0));
    select(m_format, int(c.format.format));
    select(m_scan, int(c.format.layout.scan));
    select(m_bitOrder, int(c.format.layout.bitOrder));
    m_invert->setChecked(c.format.layout.invert);
    select(m_target, int(c.format.target));
    m_name->setText(QString::fromStdString(c.format.name));
    m_setting = false;
    // One run covers all the controls set above. The choices are not saved here; that happens in
    // readControls().
    run();
}

void PictureDialog::readControls()
{
    if (m_setting)
        return;
    picture::PictureOptions& p = m_choices.picture;
    p.threshold = { m_auto->isChecked(), m_threshold->value() };
    p.dither = picture::Dither(m_dither->currentData().toInt());
    p.rotation = picture::Rotation(m_rotate->currentData().toInt());
    p.flip = picture::Flip(m_flip->currentData().toInt());
    // A spin box at 0 leaves the side unset instead of asking for a size of zero: 0 x 64 gives no
    // width and a height of 64.
    p.width = m_width->value() ? std::optional(m_width->value()) : std::nullopt;
    p.height = m_height->value() ? std::optional(m_height->value()) : std::nullopt;
    FormatOptions& f = m_choices.format;
    const Scan scan = Scan(m_scan->currentData().toInt());
    // A new scan brings its own bit order, as on the command line.
    const bool scanChanged = scan != f.layout.scan;
    f.format = Format(m_format->currentData().toInt());
    f.layout.scan = scan;
    // When the scan has changed, the bit order box still shows the order of the previous scan, so
    // its value is ignored in favour of the new scan's default.
    f.layout.bitOrder = scanChanged ? defaultBitOrder(scan) : BitOrder(m_bitOrder->currentData().toInt());
    f.layout.invert = m_invert->isChecked();
    f.target = Target(m_target->currentData().toInt());
    // A text that is no C identifier leaves the last good name in force. With "logo" replaced by
    // "9", the field shows "9" while the output goes on using "logo".
    if (isCIdentifier(m_name->text().toStdString()))
        f.name = m_name->text().toStdString();
    if (scanChanged) {
        // The box has to catch up with the order chosen above. Unguarded, its signal would enter
        // readControls() again, and save and run a second time.
        m_setting = true;
        select(m_bitOrder, int(f.layout.bitOrder));
        m_setting = false;
    }
    saveChoices();
    run();
}

// Brings the dialog in line with m_choices: enables the controls that matter for the chosen format
// and dither, marks the result as out of date and starts the job.
void PictureDialog::run()
{
    const FormatInfo& info = formatInfo(m_choices.format.format);
    m_scan->setEnabled(info.usesLayout);
    m_bitOrder->setEnabled(info.usesLayout);
    m_target->setEnabled(info.usesTarget());
    m_name->setEnabled(info.usesName);
    // The slider needs a dither that uses a threshold and the automatic choice switched off; the
    // check box below needs just the first.
    m_threshold->setEnabled(
        picture::usesThreshold(m_choices.picture.dither) && !m_choices.picture.threshold.automatic);
    m_auto->setEnabled(picture::usesThreshold(m_choices.picture.dither));
    // Copy and save stay off until showMade() has a good result for the new choices. The old
    // preview remains visible meanwhile.
    m_copy->setEnabled(false);
    m_save->setEnabled(false);
    // With m_shown empty, output() no longer takes m_made for the current result.
    m_shown.reset();
    if (m_choices.file.empty()) {
        m_made = {};
        m_preview->setPixmap({});
        m_status->setText(QStringLiteral("打开一幅图片,或把它拖到这里"));
        return;
    }
    // A large photo takes a while to decode and dither: the dialog stays
    // responsive, and the preview follows the newest choices.
    m_job->start();
}

// Receives results from m_job as well as from output(). The choices passed in are those the result
// was made from, which may differ from m_choices by then, so status and buttons go by them.
void PictureDialog::showMade(PictureMade made, const PictureChoices& choices)
{
    m_made = std::move(made);
    // Recorded for failures too, so output() returns the empty result of a failed picture without
    // trying it again while the choices stay the same.
    m_shown = choices;
    const job::PictureReport& report = m_made.report;
    m_status->setText(qs(pictureStatus(report, choices, m_made.readError)));
    if (!report.ok()) {
        m_preview->setPixmap({});
        return;
    }
    m_preview->setPixmap(QPixmap::fromImage(m_made.preview));
    // Binary output cannot go to the clipboard as text, so it can be saved but not copied.
    m_copy->setEnabled(!formatInfo(choices.format.format).binary);
    m_save->setEnabled(true);
}

const std::string& PictureDialog::output()
{
    // The function returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    if (m_choices.file.empty())
        return none;
    if (!m_shown || !sameMaking(*m_shown, m_choices)) {
        // The job is asked first for a result matching these choices. If it has none to give, the
        // picture is made here, on the calling thread, with the same m_decoded. Either way
        // showMade() also brings the preview and status up to date.
        if (std::optional<PictureMade> done = m_job->finishNow(m_choices))
            showMade(std::move(*done), m_choices);
        else
            showMade(makePicture(m_choices, &m_decoded), m_choices);
    }
    // The reference points into m_made and its contents change with the next result, so a caller
    // that lets events run meanwhile needs a copy, as saveAs() takes.
    return m_made.output;
}

void PictureDialog::openPicture(const QString& path)
{
    // The path is kept as UTF-8 text like a command-line argument; makePicture() turns it back
    // into a path with pathFromArgument().
    m_choices.file = path.toStdString();
    m_file->setText(QDir::toNativeSeparators(path));
    run();
}

void PictureDialog::chooseFile()
{
    const QString filter = QStringLiteral("图片 (*.png *.bmp *.gif *.jpg *.jpeg *.pbm *.pgm *.ppm)");
    // A chooser supplied by the services replaces Qt's dialog. An empty path means the user
    // cancelled, and the present picture stays.
    const QString path = m_services.openFileName
        ? m_services.openFileName(this, QStringLiteral("打开图片"), QDir::homePath(), filter)
        : QFileDialog::getOpenFileName(this, QStringLiteral("打开图片"), QDir::homePath(), filter);
    if (!path.isEmpty())
        openPicture(path);
}

void PictureDialog::dragEnterEvent(QDragEnterEvent* event)
{
    // Any URL is let in at this stage; whether one is a local file is settled in dropEvent().
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void PictureDialog::dropEvent(QDropEvent* event)
{
    // The first local file wins and the rest are ignored. A drop without one changes nothing and
    // is not accepted.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) {
            openPicture(url.toLocalFile());
            event->acceptProposedAction();
            return;
        }
}

void PictureDialog::copy()
{
    // Fetched before the status is touched, because output() may call showMade(), which rewrites
    // the status that the note below is appended to.
    const std::string& bytes = output();
    if (bytes.empty())
        return;
    m_services.copyText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
    m_status->setText(m_status->text() + QStringLiteral(" — 已复制"));
}

void PictureDialog::saveAs()
{
    // A copy, unlike in copy(): the file dialog runs an event loop, in which a finished job could
    // replace m_made. What gets written is the output as it was when saving was asked for.
    const std::string bytes = output();
    if (bytes.empty())
        return;
    const QString start = QDir(QDir::homePath()).filePath(QString::fromStdString(pictureFileName(m_choices)));
    const QString path = m_services.saveFileName
        ? m_services.saveFileName(this, QStringLiteral("另存为"), start, QString())
        : QFileDialog::getSaveFileName(this, QStringLiteral("另存为"), start);
    if (path.isEmpty())
        return;
    // Going through UTF-16 lets std::filesystem convert the name to the platform's own form, so
    // names outside ASCII survive.
    const WriteResult written = writeFileAtomically(std::filesystem::path(path.toStdU16String()),
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    // On failure the system's message is shown and the status keeps its text, without the saved
    // note.
    if (!written.ok()) {
        m_services.messageBox(this, QStringLiteral("保存失败。\n") + QString::fromStdString(written.error),
            platform::MessageIcon::Warning, kTitle);
        return;
    }
    m_status->setText(m_status->text() + QStringLiteral(" — 已保存到 ") + QDir::toNativeSeparators(path));
}

} // namespace quorvel
