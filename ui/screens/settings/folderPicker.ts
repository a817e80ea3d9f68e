// What a folder field says when there is no folder picker (a plain browser).
export const FOLDER_PICKER_UNAVAILABLE = 'Folder picker unavailable here — paste the path instead.';
