/*
 * Builds three modal dialogs as coroutines that resume when the dialog closes. The person and role
 * forms are held by shared pointers: the entry function keeps one, the save button's handler
 * another, and a running save a third, so state outlives the widgets. In the person form, input
 * changes go into a UserDraft first, and refreshFirms and refreshRights then repaint the widgets
 * from it. The role form keeps the grid and scope being edited in its own fields. Both hand their
 * request to sendFrom, which alone decides whether the dialog closes.
 */
#include "features/settings/user_dialogs.h"

#include <algorithm>
#include <map>
#include <memory>

#include <QtCore/QPointer>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/root/page_context.h"
#include "features/common/place_form.h"
#include "features/settings/rights_grid_editor.h"
#include "l10n/areas/settings.h"
#include "ui/busy_run.h"
#include "ui/dialog_frame.h"
#include "ui/flow_layout.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::settings {
namespace {

using ui::qtext;

// Wanted widths, cut down by widthOver for a narrow window: the wide one is for the two forms that
// hold a rights grid, the other for the single name field.
constexpr int kWideDialog = 720;
constexpr int kNameDialog = 440;

// As wide as asked, but never wider than the window it opens over.
int widthOver(QWidget* page, int wanted) {
  const QWidget* window = page->window();
  // A window 1000 wide gives the wanted 720, one 600 wide gives 568. Under 352 the floor of 320
  // wins over the window's own width.
  return std::max(320, std::min(wanted, window->width() - 32));
}

// Shows the one editor and hides the others; the hidden ones go behind it
// among their parent's children, so that a search by name meets its ticks first.
template <typename Key>
void showOnly(const std::map<Key, RightsGridEditor*>& editors, RightsGridEditor* shown) {
  // A null shown hides every editor, which is how the person form shows a firm without its own
  // ticks.
  for (const auto& [key, editor] : editors) {
    editor->setVisible(editor == shown);
    if (editor != shown) editor->raise();
  }
}

// The dialog's column of fields inside a scroll area that grows with them up
// to the screen's height; the fields keep to the width beside its scroll bar.
QVBoxLayout* scrollingFields(godowns::PlaceForm& form, int width, const char* name, int spacing) {
  auto* scroll = ui::screenTallScroll(form.dialog, width);
  auto* content = new QWidget;
  content->setObjectName(name);
  // The layout is installed before setWidget, because a scroll area does not show a layout that is
  // added to its widget afterwards. Callers get the content widget back through the layout's
  // parentWidget().
  auto* fields = new QVBoxLayout(content);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(spacing);
  scroll->setWidget(content);
  form.column->addWidget(scroll, 1);
  return fields;
}

// Sends the dialog's change with its save button off; true once the server
// took it. A refusal shows in the dialog's own bar and the dialog stays.
QCoro::Task<bool> sendFrom(QPointer<QDialog> dialog, QPushButton* save, const l10n::SettingsTexts& texts,
                           QCoro::Task<Json> sending) {
  // QCoro tasks start as soon as they are called, so the request is already under way here. The
  // button stays off until the answer arrives, so a second click cannot send the same change
  // again.
  save->setEnabled(false);
  bool sent = false;
  try {
    co_await std::move(sending);
    sent = true;
  } catch (...) {
    // Everything but the sent flag is left as it was, so the user can correct the entries and
    // press save again.
    if (dialog) ui::showError(dialog, texts, std::current_exception());
  }
  // The dialog can be closed and destroyed while the request runs, taking its button with it. The
  // guarded pointer is therefore tested again after the await, before the button or the dialog is
  // touched.
  if (!dialog) co_return false;
  save->setEnabled(true);
  if (sent) dialog->accept();
  co_return sent;
}

// The form of adding or changing a person; lives as long as its dialog and
// the save under way.
class PersonForm : public std::enable_shared_from_this<PersonForm> {
public:
  // Keeps a reference to the context, which must outlive the form; the other arguments are moved
  // in. Create it with make_shared, since build and save call shared_from_this.
  PersonForm(app::PageContext& context, AdminServer server, data::session::ActiveBusiness business,
             UserDraft draft, std::vector<RoleDefinition> roles, std::vector<FirmChoice> firms)
      : context_(context), server_(std::move(server)), business_(std::move(business)), draft_(std::move(draft)),
        roles_(std::move(roles)), firms_(std::move(firms)) {}

  QDialog* build(QWidget* page);
  bool saved() const { return saved_; }

private:
  // The ids in the order the firms were given. The draft takes this list as the firms on offer, so
  // the chips and a fresh firm selection follow the same order.
  std::vector<std::string> firmIds() const {
    std::vector<std::string> ids;
    for (const auto& [id, name] : firms_) ids.push_back(id);
    return ids;
  }
  std::string firmName(const std::string& id) const {
    for (const auto& [firm, name] : firms_)
      if (firm == id) return name;
    return id;
  }
  void refreshFirms();
  void refreshRights();
  void makeTicksLine();
  RightsGridEditor* editorFor(const RoleDefinition& definition, const Json& grid);
  QCoro::Task<void> save();

  // Held by reference, unlike the values below, so a save still running after the dialog has
  // closed needs it alive too.
  app::PageContext& context_;
  AdminServer server_;
  data::session::ActiveBusiness business_;
  UserDraft draft_;
  std::vector<RoleDefinition> roles_;
  std::vector<FirmChoice> firms_;
  bool saved_ = false;

  // Guarded, so it turns null when the dialog is destroyed. The raw widget pointers below do not,
  // and are used only while the dialog exists.
  QPointer<QDialog> dialog_;
  godowns::PlaceForm form_;
  QLineEdit* name_ = nullptr;
  QLabel* nameError_ = nullptr;
  QLineEdit* phone_ = nullptr;
  QLabel* phoneError_ = nullptr;
  QComboBox* role_ = nullptr;
  QLabel* roleError_ = nullptr;
  // Stays null when there are fewer than two firms, and refreshFirms uses that to tell that no
  // firm part was built.
  QCheckBox* allFirms_ = nullptr;
  std::vector<std::pair<std::string, QCheckBox*>> firmBoxes_;
  QWidget* rights_ = nullptr;
  // The rights part, made once: the "ticks for" line with a chip per firm,
  // the firm's own-ticks switch and its hint, and an editor per role chosen
  // (a role's rows are its own), only the chosen role's on show.
  QWidget* ticksLine_ = nullptr;
  QPushButton* allChip_ = nullptr;
  std::vector<std::pair<std::string, QPushButton*>> firmChips_;
  QCheckBox* own_ = nullptr;
  QLabel* ownHint_ = nullptr;
  // Keyed by role name. An editor stays here after another role is chosen, so returning to its
  // role reuses it.
  std::map<std::string, RightsGridEditor*> editors_;
};

// Fills the dialog from the draft, wires each input back to the draft, and ends with both
// refreshes so that the first display takes the same path as later changes. Call it once, after
// the form is owned by a shared pointer.
QDialog* PersonForm::build(QWidget* page) {
  const l10n::SettingsTexts& texts = context_.texts();
  const bool adding = !draft_.userId.has_value();
  const int width = widthOver(page, kWideDialog);
  form_ = godowns::placeForm(page, "user-dialog", qtext(adding ? texts.addUser() : texts.editUser()), width);
  dialog_ = form_.dialog;
  QVBoxLayout* fields = scrollingFields(form_, width, "user-dialog-fields", 6);
  QWidget* content = fields->parentWidget();

  fields->addWidget(ui::plainLabel(texts.usersNameLabel(), {.style = "labelLarge", .wraps = true}, content));
  name_ = new QLineEdit(qtext(draft_.name), content);
  name_->setObjectName("user-name");
  name_->setAccessibleName(qtext(texts.usersNameLabel()));
  name_->setMaxLength(100);
  fields->addWidget(name_);
  nameError_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true}, content);
  nameError_->setObjectName("user-name-error");
  nameError_->hide();
  fields->addWidget(nameError_);

  fields->addWidget(ui::plainLabel(texts.phoneLabel(), {.style = "labelLarge", .wraps = true}, content));
  auto* phoneRow = new QHBoxLayout;
  phoneRow->addWidget(ui::plainLabel(QStringLiteral("+91 "), {.style = "bodyLarge", .wraps = true}, content));
  phone_ = new QLineEdit(qtext(draft_.phone), content);
  phone_->setObjectName("user-phone");
  phone_->setAccessibleName(qtext(texts.phoneLabel()));
  phone_->setMaxLength(10);
  phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  // The validator limits typing to digits but accepts an unfinished number; whether the number is
  // complete is decided by the draft's problems() at save.
  phone_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,10}"), phone_));
  // The number can be entered only for a new person. This matches the draft, which skips the phone
  // check once there is a user id.
  phone_->setReadOnly(!adding);
  phoneRow->addWidget(phone_, 1);
  fields->addLayout(phoneRow);
  phoneError_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true}, content);
  phoneError_->setObjectName("user-phone-error");
  phoneError_->hide();
  fields->addWidget(phoneError_);

  fields->addWidget(ui::plainLabel(texts.roleLabel(), {.style = "labelLarge", .wraps = true}, content));
  role_ = new QComboBox(content);
  role_->setObjectName("user-role");
  role_->setAccessibleName(qtext(texts.roleLabel()));
  role_->setPlaceholderText(qtext(texts.gridChooseRole()));
  for (const std::string& role : offeredRoles()) role_->addItem(qtext(roleLabel(texts, role)), qtext(role));
  // With no role, or one the list lacks, the index is -1 and the placeholder asks for a choice.
  role_->setCurrentIndex(draft_.role ? role_->findData(qtext(*draft_.role)) : -1);
  fields->addWidget(role_);
  roleError_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true}, content);
  roleError_->setObjectName("user-role-error");
  roleError_->hide();
  fields->addWidget(roleError_);
  // The activated signal comes only from the user, so the setCurrentIndex above does not replace a
  // person's stored ticks with the role's standard ones. It also comes when the current role is
  // picked again, which resets the ticks to that standard.
  QObject::connect(role_, &QComboBox::activated, content, [this](int index) {
    if (index < 0) return;
    draft_.chooseRole(role_->itemData(index).toString().toStdString(), roles_);
    refreshRights();
  });

  // With a single firm there is nothing to choose, so neither the boxes nor the firm chips are
  // made.
  if (firms_.size() > 1) {
    auto* firms = new QWidget(content);
    firms->setObjectName("user-firms");
    auto* column = new QVBoxLayout(firms);
    column->setContentsMargins(0, 8, 0, 0);
    column->addWidget(ui::plainLabel(texts.userFirms(), {.style = "labelLarge", .wraps = true}, firms));
    // Qt reads a single ampersand in a button's text as a shortcut mark. Doubling it makes a name
    // such as "A & B" appear as written.
    allFirms_ = new QCheckBox(qtext(texts.allFirms()).replace("&", "&&"), firms);
    allFirms_->setObjectName("user-all-firms");
    column->addWidget(allFirms_);
    // The clicked signal, unlike toggled, is not sent by setChecked. refreshFirms can therefore
    // set the boxes without starting these handlers again.
    QObject::connect(allFirms_, &QCheckBox::clicked, firms, [this](bool all) {
      draft_.setAllFirms(all, firmIds());
      refreshFirms();
      refreshRights();
    });
    for (const auto& [id, name] : firms_) {
      auto* box = new QCheckBox(qtext(name).replace("&", "&&"), firms);
      box->setObjectName(qtext("user-firm-" + id));
      column->addWidget(box);
      firmBoxes_.emplace_back(id, box);
      const std::string firm = id;
      QObject::connect(box, &QCheckBox::clicked, firms, [this, firm](bool on) {
        draft_.setFirm(firm, on);
        refreshFirms();
        // The rights part depends on the firms as well, since only ticked firms get a chip.
        refreshRights();
      });
    }
    fields->addWidget(firms);
  }

  rights_ = new QWidget(content);
  rights_->setObjectName("user-rights");
  auto* rightsColumn = new QVBoxLayout(rights_);
  rightsColumn->setContentsMargins(0, 8, 0, 0);
  rightsColumn->setSpacing(8);
  fields->addWidget(rights_);
  fields->addStretch(1);

  godowns::finish(form_, texts);
  if (adding) {
    form_.save->setText(qtext(texts.addUser()));
    godowns::fitButtons(form_);
  }
  // The handler owns a reference to the form, and the connection ends with the dialog. That keeps
  // the form alive for the other handlers in the dialog, which capture a bare this.
  auto self = shared_from_this();
  QObject::connect(form_.save, &QPushButton::clicked, form_.dialog,
                   [self] { app::detached(self->save(), ui::reportUnhandled); });
  refreshFirms();
  refreshRights();
  if (adding) name_->setFocus();
  return form_.dialog;
}

// Copies the draft's firm choice to the boxes. No list means all firms: the first box is ticked
// and the others are hidden. An empty list is different: every firm box shows, unticked.
void PersonForm::refreshFirms() {
  if (allFirms_ == nullptr) return;
  allFirms_->setChecked(!draft_.firms);
  for (const auto& [id, box] : firmBoxes_) {
    box->setVisible(draft_.firms.has_value());
    box->setChecked(draft_.firms && std::find(draft_.firms->begin(), draft_.firms->end(), id) != draft_.firms->end());
  }
}

// Adds the chips, the own-ticks switch and its hint to the rights column. It needs the QVBoxLayout
// that build gave rights_, as the cast is unchecked, and it must run only once, since a second run
// would add the widgets again.
void PersonForm::makeTicksLine() {
  const l10n::SettingsTexts& texts = context_.texts();
  auto* column = static_cast<QVBoxLayout*>(rights_->layout());
  ticksLine_ = new QWidget(rights_);
  ticksLine_->setObjectName("user-ticks-for");
  auto* chips = new ui::FlowLayout(ticksLine_, 8, ui::FlowRows::fromLeft);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->addWidget(ui::plainLabel(texts.ticksFor(), {.style = "labelLarge", .wraps = true}, ticksLine_));
  // The group is exclusive by default: marking one chip unmarks the others, and clicking the
  // marked chip leaves it marked. The handler below can thus return early without repainting.
  auto* group = new QButtonGroup(ticksLine_);
  const auto chip = [&](const QString& name, const QString& label, std::optional<std::string> firm) {
    auto* button = ui::pickerButton(QString(label).replace("&", "&&"), "chip", name, ticksLine_);
    button->setCheckable(true);
    group->addButton(button);
    chips->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, ticksLine_, [this, firm] {
      if (firm == draft_.tickingFirm) return;
      draft_.tickFor(firm);
      refreshRights();
    });
    return button;
  };
  allChip_ = chip("user-ticks-all", qtext(texts.allFirms()), std::nullopt);
  // A chip is made for each firm, ticked or not. refreshRights then shows or hides them, so a
  // change in the ticked firms needs no new widgets.
  for (const auto& [id, name] : firms_) firmChips_.emplace_back(id, chip(qtext("user-ticks-" + id), qtext(name), id));
  column->addWidget(ticksLine_);
  own_ = new QCheckBox(qtext(texts.ticksOwnForFirm()).replace("&", "&&"), rights_);
  own_->setObjectName("user-own-ticks");
  column->addWidget(own_);
  ownHint_ = ui::plainLabel(texts.ticksOwnHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}, rights_);
  column->addWidget(ownHint_);
  // Switching on gives the firm a copy of the common grid to edit. Switching off removes the
  // firm's grid, so the refresh finds nothing to edit and hides the editor.
  QObject::connect(own_, &QCheckBox::clicked, rights_, [this](bool on) {
    draft_.setOwnTicks(on);
    refreshRights();
  });
}

// The grid matters only when the role's editor is first made. An existing editor comes back with
// whatever it last showed, so the caller must call present on it.
RightsGridEditor* PersonForm::editorFor(const RoleDefinition& definition, const Json& grid) {
  if (const auto found = editors_.find(definition.role); found != editors_.end()) return found->second;
  auto* editor = new RightsGridEditor(context_.texts(), definition, grid, draft_.scope,
                                      [this, role = definition.role](Json changed, std::string scope) {
                                        draft_.edited(std::move(changed), std::move(scope));
                                        // Shows the editor what the draft now holds. The grid is
                                        // present at this point, because edited() has just stored
                                        // it for the firm being ticked or for all firms. The
                                        // lookup needs the editor to be in the map, which happens
                                        // only after its constructor returns.
                                        editors_.at(role)->present(*draft_.editedGrid(), draft_.scope);
                                      },
                                      rights_);
  rights_->layout()->addWidget(editor);
  editors_.emplace(definition.role, editor);
  return editor;
}

// Repaints the whole rights part from one snapshot of the draft. Every handler that changes the
// role, the firms, the chip or the own-ticks switch ends here.
void PersonForm::refreshRights() {
  const RightsShown shown = draft_.rightsShown(roles_, firmIds());
  rights_->setVisible(shown.definition.has_value());
  // Made before the first editor, so the chips and the switch stand above the editors in the
  // column. Without a role, or with one firm, it is not made.
  if (shown.chipLine && ticksLine_ == nullptr) makeTicksLine();
  if (ticksLine_ != nullptr) {
    ticksLine_->setVisible(shown.chipLine);
    allChip_->setChecked(!shown.ticking);
    for (const auto& [id, chip] : firmChips_) {
      chip->setVisible(std::find(shown.chipFirms.begin(), shown.chipFirms.end(), id) != shown.chipFirms.end());
      // An exclusive group ignores the unchecking of its marked chip; it is the marking of another
      // one that unmarks it. With all firms chosen, ticking is empty and matches no id.
      chip->setChecked(shown.ticking == id);
    }
    own_->setVisible(shown.ownSwitch);
    ownHint_->setVisible(shown.ownSwitch);
    own_->setChecked(shown.ownOn);
  }
  // The editor is missing in two cases: the chosen role has no definition, or the firm on show has
  // no ticks of its own.
  RightsGridEditor* current =
      shown.definition && shown.grid ? editorFor(*shown.definition, *shown.grid) : nullptr;
  if (current != nullptr) current->present(*shown.grid, draft_.scope);
  showOnly(editors_, current);
  // Comes last, because the height depends on which parts were just shown or hidden.
  ui::fitHeight(form_.dialog);
}

QCoro::Task<void> PersonForm::save() {
  // The dialog may close during the await and drop its handler's reference. This one keeps the
  // members valid until the coroutine ends.
  auto keep = shared_from_this();
  const l10n::SettingsTexts& texts = context_.texts();
  draft_.name = name_->text().toStdString();
  draft_.phone = phone_->text().toStdString();
  const std::vector<DraftProblem> problems = draft_.problems();
  const auto has = [&](DraftProblem problem) {
    return std::find(problems.begin(), problems.end(), problem) != problems.end();
  };
  // All three notes are set on each try, so one press of save reports every problem together.
  ui::showNote(nameError_, has(DraftProblem::nameMissing) ? std::optional(texts.nameRequired()) : std::nullopt);
  ui::showNote(phoneError_, has(DraftProblem::phoneInvalid) ? std::optional(texts.invalidPhone()) : std::nullopt);
  ui::showNote(roleError_, has(DraftProblem::roleMissing) ? std::optional(texts.gridChooseRole()) : std::nullopt);
  ui::fitHeight(form_.dialog);
  if (!problems.empty()) co_return;
  // Checked apart from problems(), and only once the fields pass, because it belongs to no single
  // field and is told in the dialog's message bar.
  if (draft_.noFirmTicked()) {
    ui::showMessage(form_.dialog, texts, qtext(texts.chooseOneFirm()));
    co_return;
  }
  auto sending = sendFrom(dialog_, form_.save, texts, server_.saveUser(business_.id, business_.deviceId, draft_));
  saved_ = co_await std::move(sending);
}

// The standard ticks of the roles: one role on show at a time.
class RolesForm : public std::enable_shared_from_this<RolesForm> {
public:
  // Leaves out the staff role, so it gets no chip and cannot be edited here. Positions in the
  // filtered list identify a role from here on: chips_, editors_ and selected_ all use them, so
  // the list must not change after build.
  RolesForm(app::PageContext& context, AdminServer server, data::session::ActiveBusiness business,
            std::vector<RoleDefinition> roles)
      : context_(context), server_(std::move(server)), business_(std::move(business)) {
    for (RoleDefinition& role : roles)
      if (role.role != "staff") roles_.push_back(std::move(role));
  }

  QDialog* build(QWidget* page);
  bool saved() const { return saved_; }

private:
  void select(std::size_t index);
  QCoro::Task<void> save();

  app::PageContext& context_;
  AdminServer server_;
  data::session::ActiveBusiness business_;
  std::vector<RoleDefinition> roles_;
  std::size_t selected_ = 0;
  // The ticks being edited for the selected role. The definitions in roles_ stay untouched, which
  // is what lets select go back to the standard ones.
  Json grid_ = Json::object();
  std::string scope_ = "all";
  bool saved_ = false;
  QPointer<QDialog> dialog_;
  godowns::PlaceForm form_;
  std::vector<QPushButton*> chips_;
  QWidget* holder_ = nullptr;
  std::map<std::size_t, RightsGridEditor*> editors_;  // by role, each made when its role is first chosen
};

QDialog* RolesForm::build(QWidget* page) {
  const l10n::SettingsTexts& texts = context_.texts();
  const int width = widthOver(page, kWideDialog);
  form_ = godowns::placeForm(page, "roles-dialog", qtext(texts.rolesTitle()), width);
  dialog_ = form_.dialog;
  QVBoxLayout* fields = scrollingFields(form_, width, "roles-dialog-fields", 8);
  QWidget* content = fields->parentWidget();
  auto* hint = ui::plainLabel(texts.rolesHint(), {.style = "bodyMedium", .wraps = true}, content);
  fields->addWidget(hint);
  if (roles_.empty()) {
    auto* none = ui::plainLabel(texts.usersNoRoles(), {.style = "bodyMedium", .tone = "muted", .wraps = true}, content);
    none->setObjectName("roles-none");
    fields->addWidget(none);
  } else {
    auto* line = new QWidget(content);
    line->setObjectName("roles-chips");
    auto* chips = new ui::FlowLayout(line, 8, ui::FlowRows::fromLeft);
    chips->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(line);
    for (std::size_t i = 0; i < roles_.size(); ++i) {
      auto* chip = ui::pickerButton(qtext(roleLabel(texts, roles_[i].role)).replace("&", "&&"), "chip",
                                         qtext("roles-chip-" + roles_[i].role), line);
      chip->setCheckable(true);
      group->addButton(chip);
      chips->addWidget(chip);
      chips_.push_back(chip);
      // The marked chip too: its edits are dropped.
      QObject::connect(chip, &QPushButton::clicked, line, [this, i] { select(i); });
    }
    fields->addWidget(line);
    holder_ = new QWidget(content);
    holder_->setObjectName("roles-editor");
    auto* holderColumn = new QVBoxLayout(holder_);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(holder_);
  }
  fields->addStretch(1);
  godowns::finish(form_, texts);
  // With no roles there is nothing to send, and save() returns at once for the same reason.
  form_.save->setEnabled(!roles_.empty());
  auto self = shared_from_this();
  QObject::connect(form_.save, &QPushButton::clicked, form_.dialog,
                   [self] { app::detached(self->save(), ui::reportUnhandled); });
  // Marks the first chip and makes its editor. It comes after the holder and its layout exist,
  // since select adds the editor to them.
  if (!roles_.empty()) select(0);
  return form_.dialog;
}

// Makes the role the one that save sends and loads its standard ticks. The index must be within
// roles_, so build calls it only when the list has entries.
void RolesForm::select(std::size_t index) {
  selected_ = index;
  const RoleDefinition& role = roles_[index];
  grid_ = role.permissions;
  scope_ = role.scope;
  // Needed for the first selection, which no click has marked. It sends no clicked signal, so
  // select does not run again.
  chips_[index]->setChecked(true);
  auto found = editors_.find(index);
  if (found == editors_.end()) {
    auto* editor = new RightsGridEditor(context_.texts(), role, grid_, scope_,
                                        [this, index](Json changed, std::string scope) {
                                          grid_ = std::move(changed);
                                          scope_ = std::move(scope);
                                          // By the time the user edits, the map holds this editor;
                                          // it is entered right after construction.
                                          editors_.at(index)->present(grid_, scope_);
                                        },
                                        holder_);
    holder_->layout()->addWidget(editor);
    found = editors_.emplace(index, editor).first;
  }
  found->second->present(grid_, scope_);  // the role's standard ticks again: edits not saved are dropped
  showOnly(editors_, found->second);
  ui::fitHeight(form_.dialog);
}

QCoro::Task<void> RolesForm::save() {
  auto keep = shared_from_this();
  if (roles_.empty()) co_return;
  auto sending = sendFrom(dialog_, form_.save, context_.texts(),
                          server_.saveRole(business_.id, business_.deviceId, roles_[selected_].role, grid_, scope_));
  saved_ = co_await std::move(sending);
}

}  // namespace

QCoro::Task<std::optional<std::string>> askYourName(QWidget* page, const l10n::SettingsTexts& texts,
                                                    std::string current) {
  godowns::PlaceForm form = godowns::placeForm(page, "your-name-dialog", qtext(texts.yourName()),
                                               widthOver(page, kNameDialog));
  auto* field = godowns::formField(form, "your-name", qtext(texts.yourName()), current, 100);
  QLabel* error = godowns::formNote(form, "your-name-error");
  auto* hint =
      ui::plainLabel(texts.yourNameHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}, form.dialog);
  form.column->addWidget(hint);
  godowns::finish(form, texts);
  // Shared between this coroutine and the handler, so the result can be read after the dialog has
  // closed. It stays empty unless a name was accepted.
  auto chosen = std::make_shared<std::optional<std::string>>();
  // Runs for both the button and Enter in the field. A name of spaces alone trims to nothing, so
  // it shows the note and leaves the dialog open. The texts are captured by reference and must
  // live until the dialog closes.
  const auto save = [field, error, chosen, dialog = form.dialog, &texts] {
    const std::string trimmed = field->text().trimmed().toStdString();
    ui::showNote(error, trimmed.empty() ? std::optional(texts.nameRequired()) : std::nullopt);
    ui::fitHeight(dialog);
    if (trimmed.empty()) return;
    *chosen = trimmed;
    dialog->accept();
  };
  QObject::connect(form.save, &QPushButton::clicked, form.dialog, save);
  QObject::connect(field, &QLineEdit::returnPressed, form.dialog, save);
  field->setFocus();
  co_await ui::openUntilClosed(form.dialog);
  co_return *chosen;
}

QCoro::Task<bool> editPerson(QWidget* page, app::PageContext& context, AdminServer server,
                             data::session::ActiveBusiness business, UserDraft draft,
                             std::vector<RoleDefinition> roles, std::vector<FirmChoice> firms) {
  // The arguments arrive by value because the coroutine goes on after its caller's statement ends.
  // Holding the form here lets saved() be read when the dialog is no longer there.
  auto form = std::make_shared<PersonForm>(context, std::move(server), std::move(business), std::move(draft), std::move(roles),
                                           std::move(firms));
  QDialog* dialog = form->build(page);
  co_await ui::openUntilClosed(dialog);
  co_return form->saved();
}

QCoro::Task<bool> editRoleTicks(QWidget* page, app::PageContext& context, AdminServer server,
                                data::session::ActiveBusiness business, std::vector<RoleDefinition> roles) {
  // Held for the same reason as the person form: the answer is read from it after the dialog
  // closes.
  auto form = std::make_shared<RolesForm>(context, std::move(server), std::move(business), std::move(roles));
  QDialog* dialog = form->build(page);
  co_await ui::openUntilClosed(dialog);
  co_return form->saved();
}

}  // namespace tamvio::features::settings
