#pragma once

/// The focus and selection services of the lookup field's inner parts that its query engine
/// drives; the widget implements them, tests record them. The texts of the boxes are not here:
/// the model holds them and announces each change.
class LookupFieldView
{
public:
    virtual ~LookupFieldView() = default;

    virtual void focusNameBox() = 0;
    virtual void focusCodeBox() = 0;
    virtual void focusSearchButton() = 0;
    virtual void selectAllNameText() = 0;
    virtual void selectAllCodeText() = 0;
    virtual void setSearchButtonEnabled(bool enabled) = 0;
    /// Whether the code box is shown (Focar looks at it).
    virtual bool codeBoxVisible() const = 0;
};
