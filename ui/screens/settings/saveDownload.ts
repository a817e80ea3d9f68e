// Saving bytes the UI holds as a file through the browser's download, the one way a
// page of the program hands the user a file.

/** Starts the download of `data` as `fileName`; the temporary address goes once it has started. */
export function saveDownload(data: Blob, fileName: string): void {
  const url = URL.createObjectURL(data);
  try {
    const link = document.createElement('a');
    link.href = url;
    link.download = fileName;
    link.rel = 'noopener';
    link.style.display = 'none';
    document.body.appendChild(link);
    link.click();
    link.remove();
  } finally {
    // The click hands the address to the download at once.
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }
}
