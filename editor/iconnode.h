// IconNode: a node of a diagram. It carries its drawing (a group holding its shape, label and
// comment group), the grid cells it covers, its entering and leaving links, its size, its editing
// flags, a comment and its documentation metadata. Applications derive their node kinds from it.
#pragma once

#include <memory>

#include "zun/arrayob.h"
#include "zun/floatpoint.h"
#include "zun/lookupkey.h"
#include "zun/orderedc.h"
#include "zun/str.h"

class CompositeIcon;
class DrawString;
class IconArc;
class IconField;
class Symbol;

extern Class class_IconNode;

// Fired on a node, without call data, by its editor just before the node is destroyed: a window
// about the node closes then.
extern const Symbol IconGoing;

// The category texts of the fields every node has.
const char* COMMENT();
const char* FROMLINKS();
const char* TOLINKS();

// Stored records that a reader owns: readOwnedRecord answers nil, or an object this read built
// just then, which no later record may refer to; dropOwnedRecord deletes such an object once its
// contents are copied.
Object* readOwnedRecord(std::istream& in, const char* what);
Object* readOwnedRecord(int* fd, const char* what);
void dropOwnedRecord(Object* ob);

// The colour names the editor shares: highlighting without a colour, and its window's background.
extern const char* const defaultIconHighLight;
extern const char* const editorBackgroundColour;

class IconNode : public LookupKey {
  QOR_CLASS_MEMBERS(IconNode)
 public:
  IconNode();
  IconNode(const IconNode&) = delete;
  IconNode& operator=(const IconNode&) = delete;
  IconNode(std::istream& in, IconNode& where);
  // The same items as the text form, numbers in 4 bytes.
  IconNode(int* fd, IconNode& where);
  // The links in the arrays and the members of the drawing group are not deleted: clearIcon runs
  // before a node is deleted.
  ~IconNode() override;

  virtual const char* toLinkError(const FloatPoint& where, const Class* linkClass);
  virtual const char* fromLinkError(const FloatPoint& where, const Class* linkClass);
  virtual void makeGraphic();
  virtual void graphicCleared();
  virtual OrderedCltn& relatedIcons(OrderedCltn& icons);
  virtual void addFromLink(IconArc* link);
  virtual void addToLink(IconArc* link);
  virtual void removeFromLink(IconArc* link);
  virtual void removeToLink(IconArc* link);
  virtual void removeAllLinks();
  virtual void buildGeoIcon();
  virtual void buildGraphic();
  virtual void clearGeoIcon();
  virtual void clearGraphic();
  virtual void getParameters(OrderedCltn& labels, OrderedCltn& values);
  virtual void setParameters(OrderedCltn& labels, OrderedCltn& values);
  virtual const char* fromLinkCheck(const FloatPoint& where, IconArc* link);
  virtual const char* toLinkCheck(const FloatPoint& where, IconArc* link);
  virtual void buildIcon();
  virtual void clearIcon();
  virtual String& kindName(String& out);
  virtual int canUseAsLabel();
  virtual OrderedCltn& fromLinks(OrderedCltn& out);
  virtual OrderedCltn& toLinks(OrderedCltn& out);
  virtual void highLight(const FloatPoint& where, const String& colour);
  virtual void buildComment();
  virtual void unhighLight();
  virtual FloatPoint& entryPoint(FloatPoint& out, const FloatPoint& a, const FloatPoint& b);
  virtual FloatPoint& exitPoint(FloatPoint& out, const FloatPoint& a, const FloatPoint& b);
  // Appends new copies of start and end; the caller takes them over.
  virtual void linkPath(OrderedCltn& points, IconNode* to, const FloatPoint& start, const FloatPoint& end,
                        const Class* linkClass);
  virtual Object* getIconFieldValue(const char* category);

  void printTo(std::ostream& out) const override;
  void resetCopy() override;
  // The name is the node's own: a copy's name is neither copied again nor deleted apart.
  void deepenCopy() override;
  void destroyContents() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  String* name() const;
  void setName(const String& name);
  CompositeIcon* compositeIcon(CompositeIcon* icon = nullptr);
  CompositeIcon* commentIcon() const { return commentIcon_; }
  OrderedCltn* geoIcon() const { return geoIcon_; }
  DrawString* label() const { return label_; }
  FloatPoint& position(FloatPoint& out) const;
  void setPosition(const FloatPoint& where);
  int x() const;
  int y() const;
  void setX(int x);
  void setY(int y);
  // Each answers the value held before the call and sets a new one only when it is positive.
  double width(double w = 0);
  double height(double h = 0);
  double fontSize(double s = 0);
  // Each answers the flag held before the call and sets it unless the argument is -1.
  int canScale(int set = -1);
  int canScaleFont(int set = -1);
  int canDelete() const { return canDelete_; }
  void setCanDelete(int on) { canDelete_ = on; }
  int canMove() const { return canMove_; }
  void setCanMove(int on) { canMove_ = on; }
  String& comment() { return comment_; }
  String& auxText() { return auxText_; }
  const ArrayOb& fromIcons() const { return *fromIcons_; }
  const ArrayOb& toIcons() const { return *toIcons_; }
  // Counts every change of any node's links, every node made or removed, and the changes that the
  // node kinds report of what they derive rules from: whoever keeps what it learnt from nodes
  // learns again when the count moved, and no later node can pass for one that went.
  static unsigned long changes() { return changes_; }
  static void noteChange() { ++changes_; }
  // Every entry of either link array that is old (by identity) becomes replacement: a transfer
  // puts the name of a node or link left behind in its place, and takes it out again.
  void replaceLinkEntry(const Object* old, Object* replacement);
  OrderedCltn& metaData() { return metaDataCltn_; }
  void highLight(const FloatPoint& where);
  Collection& addMetaDataTo(Collection& list);
  IconField* field(const char* category) const;
  void addDefaultMetaData();
  // Deletes every member of group, the members of plain groups among them first; the group stays.
  static void deleteMembers(CompositeIcon* group);

 protected:
  // Which default metadata fields a new node gets: all of a node's, or a link's first one only,
  // the link adding its own after it (a link would otherwise build the node's link fields only
  // to replace them).
  enum class DefaultFields { OfNode, OfLink };
  explicit IconNode(DefaultFields fields);
  IconNode(std::istream& in, IconNode& where, DefaultFields fields);
  IconNode(int* fd, IconNode& where, DefaultFields fields);
  void addDefaultMetaData(DefaultFields fields);

  // The link arrays of a link for changing: slot 0 holds its from node, resp. its to node.
  ArrayOb& fromIconsSlots() {
    noteChange();
    return *fromIcons_;
  }
  ArrayOb& toIconsSlots() {
    noteChange();
    return *toIcons_;
  }

 private:
  void deleteMetaData();
  void adoptName();
  // The stored items after the name, from either form.
  template <typename Source>
  void readStored(Source& source, DefaultFields fields);
  template <typename Source>
  std::unique_ptr<DrawString> readLabel(Source& source);
  // The name a new node or a copy gets: the decimal text of its own address.
  void nameAfterAddress();
  void makeDefaultLabel();

  static unsigned long changes_;

  CompositeIcon* compositeIcon_;
  OrderedCltn* geoIcon_;
  DrawString* label_;
  CompositeIcon* commentIcon_;
  String auxText_;
  ArrayOb* fromIcons_;
  ArrayOb* toIcons_;
  String comment_;
  int canDelete_;
  int canMove_;
  float width_;
  float fontSize_;
  float height_;
  int canScale_;
  int canScaleFont_;
  OrderedCltn metaDataCltn_;
};
