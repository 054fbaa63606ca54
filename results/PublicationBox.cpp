#include "results/PublicationBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>

#include "classification/MethodPublications.h"
#include "platform/qt/Picture.h"

namespace kalvoren {

namespace {

QString referenceListHtml() {
    QString html = QStringLiteral(
        "<p><b>Kalvoren implements the methods of these "
        "publications:</b></p><ul>");
    for (const MethodPublication& p : kMethodPublications) {
        html += QStringLiteral("<li>") + QString::fromUtf8(p.citation).toHtmlEscaped() +
                QStringLiteral("<br><i>") + QString::fromUtf8(p.usedFor).toHtmlEscaped() +
                QStringLiteral("</i></li>");
    }
    html += QStringLiteral("</ul>");
    return html;
}

QPointer<PublicationBox> openBox;

}  // namespace

std::span<const MethodPublication> methodPublications() {
    return kMethodPublications;
}

PublicationBox::PublicationBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QString::fromLatin1(kPublicationCaption));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setToolTip(QStringLiteral("Pyroxene"));
    image1_->setPixmap(svgPicture(QStringLiteral(":/kalvoren/crystal-cpx.svg"), {90, 144}));
    image1_->setMinimumSize(90, 144);
    image1_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setTextFormat(Qt::RichText);
    label1_->setWordWrap(true);
    label1_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label1_->setText(referenceListHtml());
    label1_->setMargin(6);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(label1_);
    scroll->setWidgetResizable(true);
    scroll->setMinimumSize(520, 360);

    label2_ = new QLabel(QString::fromLatin1(kPublisherLine), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setWordWrap(true);

    auto* frame1 = new QFrame(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QHBoxLayout(frame1);
    frameLayout->addWidget(image1_);
    auto* textColumn = new QVBoxLayout;
    textColumn->addWidget(scroll, 1);
    textColumn->addWidget(label2_);
    frameLayout->addLayout(textColumn, 1);

    command1_ = new QPushButton(QStringLiteral("Close"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setDefault(true);
    connect(command1_, &QPushButton::clicked, this, &PublicationBox::Command1_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(command1_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame1, 1);
    layout->addLayout(buttons);
}

void PublicationBox::Command1_Click() {
    close();
}

PublicationBox* showPublicationBox(QWidget* parent) {
    if (openBox.isNull()) openBox = new PublicationBox(parent);
    openBox->show();
    openBox->raise();
    openBox->activateWindow();
    return openBox.data();
}

PublicationBox* publicationBox() {
    return openBox.data();
}

}  // namespace kalvoren
