#pragma once

#include <QObject>

// The tests of the component layer. Each group of slots lives in the source file named after
// its component.
class VclTests : public QObject {
    Q_OBJECT

private slots:
    // Timer
    void timerSwitchingOnAgainKeepsTheIntervalUnderWay();
    void timerIntervalChangeRestartsARunningTimer();
    void timerIntervalZeroDoesNotTick();
    void timerTickRunsOnTimer();
    void timerFireRunsOnTimerInAnyState_data();
    void timerFireRunsOnTimerInAnyState();
    void timerStartsCountOnlyFreshIntervals_data();
    void timerStartsCountOnlyFreshIntervals();

    // Mouse events of Panel and Label
    void mouseEvents_data();
    void mouseEvents();
    void labelConsumesMouseEventsWithoutHandlers();
    void labelLetsContextMenuReachAnAncestor();
    void labelDoesNotGrowWithItsText();
    void labelShowsItsParentsColour();

    // Panel anchoring
    void panelAnchoring_data();
    void panelAnchoring();
    void panelStretchedChildRecoversAfterShrinking();
    void panelChildMovedByCodeKeepsItsNewDistances();
    void panelAnchoringAppliesWhenShownAfterAHiddenResize();

    // OnResize of Panel and WrapEngine
    void onResizeSeesTheNewSize_data();
    void onResizeSeesTheNewSize();

    // Key preview
    void keyPreviewSeesEachKeyOnceBeforeTheFocusedControl_data();
    void keyPreviewSeesEachKeyOnceBeforeTheFocusedControl();
    void keyPreviewHandlerMovingTheFocusStillSeesTheKeyOnce_data();
    void keyPreviewHandlerMovingTheFocusStillSeesTheKeyOnce();
    void keyPreviewIgnoresKeysOfOtherWindows();
    void keyPreviewFollowsAPlatformWindowMadeAnew();
    void keyPreviewLeavesTheMenuBarItsKeys();

    // Menus
    void menuItemClickNeverTogglesTheMarkByItself_data();
    void menuItemClickNeverTogglesTheMarkByItself();
    void menuShowsTheMarksOfCheckItems();
    void popupMenuRunsOnPopupThenOpensWhenItHasItems_data();
    void popupMenuRunsOnPopupThenOpensWhenItHasItems();

    // Error guard and beep
    void guardedReportsFailures_data();
    void guardedReportsFailures();
    void silentlySwallowsFailures();
    void errorSinkAndBeepHandlerReturnThePreviousOne();

    // Dialogs
    void scriptedDialogsAnswerInOrder();
    void scriptedDialogsFailLoudly();
    void dialogExecuteBracketsTheDialog_data();
    void dialogExecuteBracketsTheDialog();

    // File dialogs
    void fileTypesKeepTheirTextsForQt_data();
    void fileTypesKeepTheirTextsForQt();
    void fileDialogRequestsAndRemembers_data();
    void fileDialogRequestsAndRemembers();
    void qtFileDialogShowsDesignTextsAndTakesTheChoice_data();
    void qtFileDialogShowsDesignTextsAndTakesTheChoice();
    void qtSaveDialogAsksBeforeReplacingAFile();
    void qtFileDialogOpensOverItsWindowWithItsColumnsWhole();

    // Memo and hourglass cursor
    void memoKeyPressMaySwallowTheKey_data();
    void memoKeyPressMaySwallowTheKey();
    void memoTextHoldsLineBreaksAsCrLf_data();
    void memoTextHoldsLineBreaksAsCrLf();
    void memoReturnWithoutHandlerBreaksTheLine();
    void hourglassShowsWhileItLivesAndComesBackOnFailure();
    void screenCursorStaysUntilSetAgainOrWorkEnds();

    // String grid under the user's edits and clicks
    void gridEditInPlaceKeepsTheTextOnOneLine_data();
    void gridEditInPlaceKeepsTheTextOnOneLine();
    void gridEditorPasteOfLinesIsCommittedOnOneLine();
    void gridOnlyTheLeftButtonChoosesACell_data();
    void gridOnlyTheLeftButtonChoosesACell();
    void gridCurrentColumnIsSetAndKeptByBulkChanges();
    void gridTabMovesTheFocusOn();
    void gridOnResizeSeesTheNewWidth();

    // Word wrapping
    void wrapText_data();
    void wrapText();
    void wrapTextHandlesLongTexts_data();
    void wrapTextHandlesLongTexts();
    void wrapEngineWidth_data();
    void wrapEngineWidth();
    void wrapEngineFollowsTextWidthAndFont();
    void wrapEngineCopiesTheWholeText();

    // String grid
    void gridRowCount_data();
    void gridRowCount();
    void gridDroppedRowsComeBackEmpty();
    void gridUserMovesChooseTheCurrentRow();
    void gridSetRowMovesAndShowsTheCurrentCell();
    void gridDeleteRow_data();
    void gridDeleteRow();
    void gridCellsRoundTripUtf8();
    void gridEditorWritesTheList();
    void gridColumnWidths_data();
    void gridColumnWidths();
    void gridDefaultRowHeight_data();
    void gridDefaultRowHeight();
    void gridModifyKeepsTopAndCurrentRow();
    void gridModifyThatThrowsStillUpdatesTheView();
    void gridMillionRows();
    void gridLongListChangedWhileHidden_data();
    void gridLongListChangedWhileHidden();
    void gridModifiedWhileHidden_data();
    void gridModifiedWhileHidden();
    void gridDisplayTextIsABoundedPrefix_data();
    void gridDisplayTextIsABoundedPrefix();
    void gridHugeCellDrawsLikeItsBeginning();

    // Single instance
    void singleInstanceNames();
    void singleInstanceSecondCopyActivatesTheFirst();
    void singleInstanceHandsTheFilesToTheFirst_data();
    void singleInstanceHandsTheFilesToTheFirst();
    void singleInstanceIgnoresWhatIsNoRequest_data();
    void singleInstanceIgnoresWhatIsNoRequest();
    void singleInstanceLockIsFreedWithTheFirstCopy();
    void singleInstanceTakesOverAStaleLock();
    void singleInstanceNeverStartsBesideAHungCopy();
    void singleInstanceRaceHasOneWinner();
    void singleInstanceClaimOutcomes_data();
    void singleInstanceClaimOutcomes();

    // Termination signals
    void terminationRequestReachesOnTerminate_data();
    void terminationRequestReachesOnTerminate();
    void terminationRequestDuringACloseEndsTheProcess_data();
    void terminationRequestDuringACloseEndsTheProcess();
};
