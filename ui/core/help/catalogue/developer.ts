// The developer tools' capabilities: the Git and Lore command-line programs on
// the registered repositories, GitHub's web API, and the IDEs through their
// Vantel plugins.
import { action, template, type RunSpec } from '../capability';

export const git: RunSpec = {
  integration: 'git',
  category: 'Development',
  sections: [
    [
      'Status',
      [
        action(
          'status',
          'Status',
          'string',
          'Shows the working-tree status of the selected repository.',
          'A quick look at what changed before you commit, without opening a terminal.',
        ),
      ],
    ],
    [
      'Remote',
      [
        action(
          'fetch',
          'Fetch',
          'boolean',
          'Fetches changes from all remotes without merging them.',
          'Press it now and then to see whether your branch has fallen behind, with the ahead and behind counts on the same page.',
        ),
        action(
          'pull',
          'Pull',
          'boolean',
          'Pulls and merges changes from the tracked remote branch.',
          'Start your morning with one press that brings the repository up to date.',
        ),
        action(
          'push',
          'Push',
          'boolean',
          'Pushes committed changes to the tracked remote branch.',
          'Finish a piece of work with commit and push buttons side by side.',
        ),
      ],
    ],
    [
      'Commits',
      [
        action(
          'commit',
          'Commit',
          'string',
          'Commits the staged changes with the message you set on the button.',
          'Keep buttons for routine commits such as "chore: update dependencies".',
        ),
        action(
          'commit_all',
          'Stage All & Commit',
          'string',
          'Stages every change in the working tree and commits it with your message.',
          'A "save point" button for experiments: everything is committed in one go.',
        ),
      ],
    ],
    [
      'Branches',
      [
        action(
          'checkout',
          'Checkout Branch',
          'string',
          'Switches the working tree to another branch.',
          'Jump between "main" and your current feature branch with two buttons.',
        ),
        action(
          'create_branch',
          'Create Branch',
          'string',
          'Creates a new branch and switches to it.',
          'Start every new task the same way with a button that creates the branch for it.',
        ),
        action(
          'merge',
          'Merge Branch',
          'string',
          'Merges another branch into the current one.',
          'Bring the latest "main" into your feature branch before you open a pull request.',
        ),
      ],
    ],
    [
      'Stash',
      [
        action(
          'stash',
          'Stash',
          'boolean',
          'Stashes all uncommitted changes in the working tree.',
          'Park your work in progress when an urgent fix comes in.',
        ),
        action(
          'stash_pop',
          'Stash Pop',
          'boolean',
          'Pops the most recent stash entry back into the working tree.',
          'Pick your parked work up again once the fix is done.',
        ),
      ],
    ],
    [
      'Tags',
      [
        action(
          'tag',
          'Tag',
          'string',
          'Creates a tag with the name you set at the current commit.',
          'Mark a release with a tag such as "v1.0.0" straight from the deck.',
        ),
      ],
    ],
    [
      'Commits',
      [
        action(
          'reset_soft',
          'Soft Reset',
          'string',
          'Moves the branch back to another commit and keeps the changes staged. Without a target it goes back one commit.',
          'Undo a commit you made too early and keep all its changes to commit again.',
        ),
      ],
    ],
    [
      'State',
      [
        template(
          'branch',
          'Current Branch',
          'string',
          '{git.state.branch}',
          'The name of the branch checked out in the selected repository.',
          'Show `{git.state.branch}` on a button so you always know where your next commit goes.',
        ),
        template(
          'ahead',
          'Commits Ahead',
          'number',
          '{git.state.ahead}',
          'How many local commits the tracked remote branch does not have yet.',
          'Bind the push button to `{git.state.ahead}` so it lights up when there is something to push.',
        ),
        template(
          'behind',
          'Commits Behind',
          'number',
          '{git.state.behind}',
          'How many remote commits the local branch does not have yet, as of the last fetch.',
          'Light up the pull button when `{git.state.behind}` is above 0.',
        ),
        template(
          'dirty',
          'Uncommitted Changes',
          'boolean',
          '{git.state.dirty}',
          'True while the working tree has changes that are not committed.',
          'A reminder light that you still have uncommitted work before you switch branches.',
        ),
        template(
          'lastCommit',
          'Last Commit',
          'string',
          '{git.state.lastCommit}',
          'The short hash and subject of the latest commit on the current branch.',
          'Show `{git.state.lastCommit}` on a status button to see what you did last.',
        ),
      ],
    ],
  ],
};

export const lore: RunSpec = {
  integration: 'lore',
  category: 'Development',
  sections: [
    [
      'Status',
      [
        action(
          'status',
          'Status',
          'string',
          'Shows the current working tree status of the selected Lore repository.',
          'Check what changed in your project before you commit.',
        ),
      ],
    ],
    [
      'Staging',
      [
        action(
          'stage',
          'Stage',
          'string',
          'Stages the files or folders you list on the button.',
          'Stage the asset folder you work in with one press.',
        ),
        action(
          'unstage',
          'Unstage',
          'string',
          'Removes the files or folders you list from the staged changes.',
          'Take a file back out of the next commit without touching its changes.',
        ),
      ],
    ],
    [
      'Commits',
      [
        action(
          'commit',
          'Commit',
          'string',
          'Commits the staged changes with your message.',
          'A routine "save my work" commit at the press of a button.',
        ),
      ],
    ],
    [
      'Remote',
      [
        action(
          'push',
          'Push',
          'boolean',
          'Pushes local commits to the remote server.',
          'Share your work with the team when you are done for the day.',
        ),
        action(
          'sync',
          'Sync',
          'boolean',
          'Pulls the latest changes and pushes local commits.',
          'Stay in step with your team with one button that does both.',
        ),
      ],
    ],
    [
      'History',
      [
        action(
          'history',
          'History',
          'string',
          'Displays the commit history of the repository.',
          'Look up who changed what recently without leaving the editor.',
        ),
        action(
          'diff',
          'Diff',
          'string',
          'Shows the changes between the working tree and the latest snapshot.',
          'Review your changes before you commit them.',
        ),
      ],
    ],
    [
      'Branches',
      [
        action(
          'branch_create',
          'Create Branch',
          'string',
          'Creates a new branch with the name you set.',
          'Start an experiment on a branch of its own.',
        ),
        action(
          'branch_switch',
          'Switch Branch',
          'string',
          'Switches the working tree to another branch.',
          'Jump between your main line and an experiment with two buttons.',
        ),
        action(
          'branch_list',
          'List Branches',
          'string',
          'Lists all branches in the repository.',
          'See which branches exist before you switch or merge.',
        ),
        action(
          'merge',
          'Merge',
          'string',
          'Merges another branch into the current one with your message.',
          'Bring a finished experiment back into the main line.',
        ),
      ],
    ],
    [
      'Staging',
      [
        action(
          'reset',
          'Reset',
          'string',
          'Discards the changes to the files or folders you list.',
          'Throw away an experiment on a few files and start over from the last snapshot.',
        ),
      ],
    ],
    [
      'Locks',
      [
        action(
          'lock_acquire',
          'Lock File',
          'string',
          'Locks a file so nobody else can change it until you release it.',
          'Lock a binary asset such as a level or a texture before you start editing it.',
        ),
        action(
          'lock_release',
          'Unlock File',
          'string',
          'Releases your lock on a file.',
          'Hand the file back to the team as soon as your change is pushed.',
        ),
        action(
          'lock_status',
          'Lock Status',
          'string',
          'Reports which files are currently locked, and by whom.',
          'Check whether the asset you need is free before you start.',
        ),
      ],
    ],
    [
      'Auth',
      [
        action(
          'login',
          'Login',
          'boolean',
          'Opens an interactive browser login for Epic account authentication.',
          'Sign in again when your session has expired, without looking for the command.',
        ),
      ],
    ],
    [
      'State',
      [
        template(
          'available',
          'Lore Available',
          'boolean',
          '{lore.state.available}',
          'True when the Lore command-line program was found on this computer.',
          'Bind a status light to `{lore.state.available}` to see at once whether your Lore buttons can work.',
        ),
        template(
          'branch',
          'Current Branch',
          'string',
          '{lore.state.branch}',
          'The branch checked out in the selected Lore repository.',
          'Show `{lore.state.branch}` on a button so you know where your next commit goes.',
        ),
        template(
          'dirty',
          'Uncommitted Changes',
          'boolean',
          '{lore.state.dirty}',
          'True while the working tree has changes that are not committed.',
          'A reminder light that you have work to commit before you sync.',
        ),
        template(
          'locks',
          'Locked Files',
          'number',
          '{lore.state.locks}',
          'How many files are currently locked in the repository.',
          'Show `{lore.state.locks}` on your lock buttons to keep an eye on what the team has locked.',
        ),
      ],
    ],
  ],
};

export const github: RunSpec = {
  integration: 'github',
  category: 'Development',
  sections: [
    [
      'Issues',
      [
        action(
          'create_issue',
          'Create Issue',
          'string',
          'Opens a new issue with a title and body in the selected repository.',
          'Capture a bug the moment you notice it, with a prepared template for the body.',
        ),
        action(
          'close_issue',
          'Close Issue',
          'number',
          'Closes the issue with the number you set.',
          'Close the issue you just fixed right after pushing the fix.',
        ),
        action(
          'comment',
          'Comment (Issue / PR)',
          'number',
          'Posts a comment on an issue or a pull request.',
          'Leave a standard "looking into it" or "fixed in the next release" comment with one press.',
        ),
      ],
    ],
    [
      'Pull Requests',
      [
        action(
          'create_pr',
          'Create PR',
          'string',
          'Opens a pull request from one branch into another with a title and body.',
          'Open the pull request for your feature branch as soon as it is pushed.',
        ),
        action(
          'merge_pr',
          'Merge PR',
          'number',
          'Merges the pull request with the number you set, as a merge commit, a squash or a rebase.',
          'Merge a reviewed pull request the way your project prefers, without opening the browser.',
        ),
      ],
    ],
    [
      'Branches',
      [
        action(
          'create_branch',
          'Create Branch',
          'string',
          'Creates a branch on GitHub from a base branch.',
          'Prepare a release branch on the server without a local checkout.',
        ),
      ],
    ],
    [
      'Actions',
      [
        action(
          'trigger_workflow',
          'Trigger Workflow',
          'string',
          'Starts a workflow that can be run by hand, on the branch or tag you set.',
          'Start a deployment or a nightly build whenever you want with one press.',
        ),
        action(
          'rerun_failed',
          'Re-run Failed Jobs',
          'number',
          'Runs the failed jobs of a workflow run again.',
          'Retry a flaky test job without clicking through the Actions page.',
        ),
        action(
          'cancel_run',
          'Cancel Run',
          'number',
          'Cancels a workflow run that is still going.',
          'Stop a build you started by mistake before it uses up your minutes.',
        ),
      ],
    ],
    [
      'CI',
      [
        template(
          'ci_status',
          'CI Status',
          'string',
          '{github.state.ci.status}',
          'The status of the latest workflow run, such as "queued", "in_progress" or "completed".',
          'Show `{github.state.ci.status}` on a button to follow a build while you keep working.',
        ),
        template(
          'ci_conclusion',
          'CI Conclusion',
          'string',
          '{github.state.ci.conclusion}',
          'The result of the latest finished workflow run, such as "success" or "failure".',
          'Bind a build light to `{github.state.ci.conclusion}` so it turns red when the main branch breaks.',
        ),
        template(
          'ci_name',
          'CI Workflow Name',
          'string',
          '{github.state.ci.name}',
          'The name of the workflow of the latest run.',
          'Put `{github.state.ci.name}` above the status so you know which workflow it is about.',
        ),
      ],
    ],
    [
      'Pull Requests',
      [
        template(
          'prs_open',
          'Open Pull Requests',
          'number',
          '{github.state.prs.open}',
          'How many pull requests are open in the repository.',
          'A reminder on your deck of how many reviews are waiting.',
        ),
      ],
    ],
    [
      'Issues',
      [
        template(
          'issues_open',
          'Open Issues',
          'number',
          '{github.state.issues.open}',
          'How many issues are open in the repository.',
          'Keep `{github.state.issues.open}` on a button to watch your backlog.',
        ),
      ],
    ],
  ],
};

const bridge = 'the Vantel IDE Bridge plugin';

export const jetbrains: RunSpec = {
  integration: 'jetbrains',
  category: 'Development',
  sections: [
    [
      'Run & Debug',
      [
        action('run', 'Run', 'boolean', `Runs the selected run configuration in your JetBrains IDE through ${bridge}.`, 'Start your application from the deck while the editor keeps the focus.'),
        action('debug', 'Debug', 'boolean', 'Starts the selected run configuration under the debugger.', 'Jump into a debugging session with one press.'),
        action('stop', 'Stop', 'boolean', 'Stops the running or debugged process.', 'End a run that went wrong without looking for the stop button.'),
        action('step_over', 'Step Over', 'boolean', 'Runs the current line and stops at the next one in the same function.', 'Step through code with a big physical-feeling key on your tablet.'),
        action('step_into', 'Step Into', 'boolean', 'Steps into the function called on the current line.', 'Follow a call into its implementation while debugging.'),
        action('step_out', 'Step Out', 'boolean', 'Runs to the end of the current function and stops in its caller.', 'Leave a function you are done inspecting.'),
        action('resume', 'Resume', 'boolean', 'Resumes the program until the next breakpoint.', 'Let the program run on to the next breakpoint.'),
        action('pause', 'Pause', 'boolean', 'Pauses the running program where it is.', 'Find out where a program hangs by pausing it.'),
        action('reset_frame', 'Reset Frame', 'boolean', 'Drops the current stack frame and restarts the function.', 'Replay a function after changing a variable, without restarting the whole session.'),
      ],
    ],
    [
      'VCS',
      [
        action('update_project', 'Update Project', 'boolean', 'Pulls the latest changes into the project from version control.', 'Bring the project up to date at the start of the day.'),
      ],
    ],
    [
      'Navigation',
      [
        action('search_everywhere', 'Search Everywhere', 'string', 'Opens the Search Everywhere popup for files, classes, symbols and actions.', 'A fast way into any part of the project without remembering the shortcut.'),
      ],
    ],
    [
      'Project',
      [
        action('project_structure', 'Project Structure', 'boolean', 'Opens the Project Structure settings of the current project.', 'Reach SDK and module settings quickly.'),
        action('new_project', 'New Project', 'boolean', 'Opens the New Project wizard.', 'Start a fresh prototype from the deck.'),
        action('terminal', 'Terminal', 'boolean', 'Opens or focuses the terminal tool window.', 'Get to a shell in the project folder with one press.'),
      ],
    ],
    [
      'Actions',
      [
        action(
          'open_action_browser',
          'Open Action Browser',
          'boolean',
          `Opens the action browser of ${bridge}, which lists every action id the IDE knows.`,
          'Find the id of any IDE action to use with a custom action button.',
        ),
        action(
          'custom_action',
          'Custom Action',
          'string',
          'Runs any IDE action by its id.',
          'Bind actions that have no preset, such as "ReformatCode" or "OptimizeImports", to buttons of their own.',
        ),
      ],
    ],
  ],
};

const vsBridge = 'the Vantel Bridge extension';

export const vscode: RunSpec = {
  integration: 'vscode',
  category: 'Development',
  sections: [
    [
      'Debug Controls',
      [
        action('debug_start', 'Start Debugging', 'boolean', `Starts debugging with the selected launch configuration through ${vsBridge}.`, 'Begin a debugging session without reaching for the keyboard.'),
        action('debug_run', 'Run Without Debugging', 'boolean', 'Runs the selected launch configuration without the debugger.', 'Start your program quickly when you do not need breakpoints.'),
        action('debug_step_over', 'Step Over', 'boolean', 'Runs the current line and stops at the next one.', 'Step through code with a dedicated key.'),
        action('debug_step_into', 'Step Into', 'boolean', 'Steps into the function called on the current line.', 'Follow a call into its implementation.'),
        action('debug_step_out', 'Step Out', 'boolean', 'Runs to the end of the current function and stops in its caller.', 'Leave a function you are done with.'),
        action('debug_continue', 'Continue', 'boolean', 'Continues running until the next breakpoint.', 'Let the program run on to the next breakpoint.'),
        action('debug_pause', 'Pause', 'boolean', 'Pauses the program being debugged.', 'Catch a program that seems stuck in a loop.'),
        action('debug_stop', 'Stop Debugging', 'boolean', 'Ends the debugging session.', 'Stop the session the moment you have found the problem.'),
        action('debug_restart', 'Restart Debugging', 'boolean', 'Restarts the debugging session from the beginning.', 'Start over after a code change with one press.'),
      ],
    ],
    [
      'Commands',
      [
        action(
          'custom_command',
          'Custom Command',
          'string',
          'Runs any VS Code command by its id, with optional arguments.',
          'Bind commands such as "editor.action.formatDocument" or "workbench.action.toggleZenMode" to buttons of their own.',
        ),
      ],
    ],
    [
      'Terminal',
      [
        action(
          'terminal_command',
          'Terminal Command',
          'string',
          'Sends a command line to the integrated terminal of VS Code.',
          'Run your test suite, a build or a deploy script in the terminal with one press.',
        ),
      ],
    ],
  ],
};
